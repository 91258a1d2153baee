/*
 * Gives input modules their shared steps: picking the first valid raycast hit, turning a stick
 * vector into a direction, and moving the pointer's hover between objects. The hover step uses the
 * nearest common ancestor to limit which objects get exit and enter events, and keeps its state in
 * the event data between calls.
 */
#include "engine/ui/BaseInputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventRelay.h"
#include "engine/ui/UISystem.h"

namespace engine {

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }
Input& BaseInputModule::input() const { return UISystem::Get().input(); }

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    for (const RaycastResult& r : results)
        if (r.isValid()) return r;
    return {};
}

// Squared lengths are compared, which avoids a square root: (0.5, 0.3) gives 0.34, below 0.36, so
// None. Equal magnitudes count as vertical.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventInfo& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.Get();
    if (!newEnter || !oldEnter) {
        // Leaving everything (or entering from nothing): exit every hovered
        // object, the innermost first.
        auto hovered = data.hovered;
        // The list is copied and cleared before any handler runs, so a handler that changes it
        // cannot disturb the loop.
        data.hovered.clear();
        for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
            EventRelay::Execute(it->Get(), data, EventRelay::pointerExitHandler);
        if (!newEnter) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (oldEnter == newEnter && oldEnter) return;

    GameObject* common = FindCommonRoot(oldEnter, newEnter);
    // A null stop, for objects with no common root, makes both walks run to the top of the
    // hierarchy.
    const Transform* stop = common ? common->transform() : nullptr;
    if (oldEnter) {
        for (Transform* t = oldEnter->transform(); t && t != stop; t = t->parent()) {
            EventRelay::Execute(t->gameObject(), data, EventRelay::pointerExitHandler);
            std::erase_if(data.hovered, [t](const Ref<GameObject>& h) { return h.Get() == t->gameObject(); });
        }
    }
    data.pointerEnter = newEnter;
    // hovered runs from the outermost object in, so that leaving walks it backwards.
    const std::size_t insertAt = data.hovered.size();
    for (Transform* t = newEnter->transform(); t && t != stop; t = t->parent()) {
        EventRelay::Execute(t->gameObject(), data, EventRelay::pointerEnterHandler);
        // Inserting at a fixed index pushes earlier entries inward: with [Root], entering Button
        // and then its parent Panel gives [Root, Panel, Button].
        data.hovered.insert(data.hovered.begin() + static_cast<std::ptrdiff_t>(insertAt), Ref<GameObject>(t->gameObject()));
    }
}

}  // namespace engine
