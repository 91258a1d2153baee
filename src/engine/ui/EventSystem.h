// The event system: one per UI (the first enabled one is current). Each
// frame it lets the input module on its object turn input into events, and
// it keeps the selection: SetSelectedGameObject sends deselect to the old
// object and select to the new one; the selected object gets update-selected
// every frame.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseInputModule;

class EventSystem final : public Component {
public:
    // The current engine's event system, or null.
    static EventSystem* current();
    // The current one, or a new scene object "EventSystem" with an event
    // system and the pointer input module, kept across scene loads.
    static EventSystem* EnsureWithPointerInput();

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    GameObject* firstSelectedGameObject() const { return firstSelected_.Get(); }
    void SetFirstSelectedGameObject(GameObject* object) { firstSelected_ = object; }
    // Ignored while a selection change is under way (a select handler that
    // selects again).
    void SetSelectedGameObject(GameObject* object, EventInfo& eventData);
    void SetSelectedGameObject(GameObject* object);
    bool alreadySelecting() const { return selecting_; }

    // Pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    BaseInputModule* currentInputModule() const;

    // Every hit under the pointer, front first: higher sorting order first,
    // then higher depth (drawn later).
    void RaycastAll(const PointerEventInfo& eventData, std::vector<RaycastResult>& results);
    static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

    // Whether the pointer (mouse -1, or a touch id) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    Ref<GameObject> selected_;
    Ref<GameObject> firstSelected_;
    bool selecting_ = false;
};

}  // namespace engine
