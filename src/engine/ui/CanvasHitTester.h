// The raycaster of a canvas (put it on the canvas's object): hits the
// graphics drawn by that canvas that are raycast targets, contain the point
// and are not rejected by canvas groups or raycast filters. Depth is the
// drawing position, so a higher depth lies in front.
#pragma once

#include "engine/ui/HitTester.h"

namespace engine {

class Canvas;

class CanvasHitTester final : public HitTester {
public:
    void Raycast(const PointerEventInfo& eventData, std::vector<RaycastResult>& results) override;
    const Camera* eventCamera() const override;
    Canvas* canvas() const;
};

}  // namespace engine
