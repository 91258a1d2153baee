/*
 * Runs the input module each frame, keeps the selected object and gathers raycast hits. Enabled
 * event systems register with the UI system, which names the current one; only that one processes
 * input in Update. Selection changes send their events through EventRelay, and RaycastAll merges
 * the hits of the active raycasters into one front-to-back list.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/HitTester.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/EventRelay.h"
#include "engine/ui/UISystem.h"

namespace engine {

// --- event data that needs the event system ---

BaseInputModule* EventInfo::currentInputModule() const {
    return eventSystem_ ? eventSystem_->currentInputModule() : nullptr;
}
GameObject* EventInfo::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}
void EventInfo::SetSelectedObject(GameObject* object) {
    if (eventSystem_) eventSystem_->SetSelectedGameObject(object, *this);
}

// --- event system ---

EventSystem* EventSystem::EnsureWithPointerInput() {
    if (EventSystem* es = current()) return es;
    GameObject* object = GameObject::Create("EventSystem");
    auto* es = object->AddComponent<EventSystem>();
    object->AddComponent<InputDispatcher>();
    // Without a current engine the object is still created, just not marked to outlive scene
    // loads.
    if (Engine* engine = Engine::Current()) engine->KeepAcrossSceneLoads(object);
    return es;
}

EventSystem* EventSystem::current() {
    UISystem* ui = UISystem::TryGet();
    return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() { UISystem::Get().AddEventSystem(this); }
void EventSystem::OnDisable() {
    if (UISystem* ui = UISystem::TryGet()) ui->RemoveEventSystem(this);
}

void EventSystem::Start() {
    // An object selected before Start keeps the selection; the first-selected one is only a
    // fallback.
    if (GameObject* first = firstSelected_.Get(); first && !selected_.Get()) SetSelectedGameObject(first);
}

void EventSystem::Update() {
    if (current() != this) return;
    if (BaseInputModule* module = currentInputModule()) module->Process();
}

// The first active module in component order wins, so disabling it hands input to the next one on
// the same object.
BaseInputModule* EventSystem::currentInputModule() const {
    if (!gameObject()) return nullptr;
    for (BaseInputModule* m : gameObject()->GetComponents<BaseInputModule>())
        if (m->isActiveAndEnabled()) return m;
    return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object, EventInfo& eventData) {
    // Deselect and select handlers run inside this call; the flag stops them from starting a
    // nested change that would leave the events out of order.
    if (selecting_) return;
    if (object == selected_.Get()) return;
    selecting_ = true;
    // Either object may be null: Execute then does nothing, so clearing the selection only sends
    // the deselect.
    EventRelay::Execute(selected_.Get(), eventData, EventRelay::deselectHandler);
    selected_ = object;
    EventRelay::Execute(object, eventData, EventRelay::selectHandler);
    selecting_ = false;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    EventInfo data(this);
    SetSelectedGameObject(object, data);
}

// Orders by the first field that differs: sorting order 1 at depth 0 comes before sorting order 0
// at depth 9. Only distance and index put the smaller value first.
bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventInfo& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    UISystem& ui = UISystem::Get();
    const auto raycasters = ui.raycasters();  // a raycast may not change the list, but be safe
    for (HitTester* r : raycasters) {
        if (!r->isActiveAndEnabled()) continue;
        const std::size_t first = results.size();
        r->Raycast(eventData, results);
        // Numbering restarts for each raycaster, so the index records a hit's place in that
        // raycaster's own list. Hits equal in every field keep the raycaster order through the
        // stable sort.
        for (std::size_t i = first; i < results.size(); ++i) results[i].index = static_cast<float>(i - first);
    }
    std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentInputModule();
    return m && m->IsPointerOverGameObject(pointerId);
}

}  // namespace engine
