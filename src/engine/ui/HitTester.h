// Something that can tell what lies under a pointer. Raycasters register
// with the UI while enabled; the event system asks all of them and sorts
// the hits front to back.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class Camera;

class HitTester : public Component {
public:
    // Appends the hits under eventData.position (any order).
    virtual void Raycast(const PointerEventInfo& eventData, std::vector<RaycastResult>& results) = 0;
    virtual const Camera* eventCamera() const { return nullptr; }
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
