// An input module turns the frame's input into UI events. It sits on the
// event system's object; the event system calls Process once per frame.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class EventSystem;
class Input;

class BaseInputModule : public Component {
public:
    virtual void Process() = 0;
    virtual bool IsPointerOverGameObject(int /*pointerId*/) const { return false; }

    EventSystem* eventSystem() const;
    Input& input() const;

    // The first valid hit of a raycast's results.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
    // The nearest object that is both an ancestor (or self) of a and of b.
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

protected:
    // Moves the pointer's hover from its current enter target to newEnter:
    // exit to the objects it leaves, enter to the ones it reaches, each up
    // to (not including) their common root.
    void HandlePointerExitAndEnter(PointerEventInfo& data, GameObject* newEnter);
};

}  // namespace engine
