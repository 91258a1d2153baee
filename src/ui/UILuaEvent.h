// The event component of clickable UI elements: it turns UI events into
// calls of native callbacks and Lua functions registered per event kind,
// plays the click sound through the Lua sound script, scales the element
// while pressed, and can pass chosen kinds on to the element underneath.
// It handles no event itself: UIEvent receives the pointer, selection and
// navigation events, UIEventDrag the drag events.
//
// Dispatch of one kind: latestEventTime is set; the native callbacks run in
// registration order, then the Lua handlers; each failure is logged and the
// rest still run; then, for pointer events of a pass-on kind, the event goes
// to the first element under the pointer other than the one hit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventData.h"

namespace orv {

class Manager;
class UILuaEvent;

// The event kinds, numbered as the scripts pass them.
enum class UIEventKind {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
    BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16,
};

// A Lua function registered as a handler (made by the binding). Two
// handlers for the same Lua function are the same handler.
class ScriptHandler {
public:
    virtual ~ScriptHandler() = default;
    virtual void Call(UILuaEvent& component) = 0;
    virtual bool SameFunction(const ScriptHandler& other) const = 0;
};

class UILuaEvent : public engine::Component {
public:
    using NativeCallback = std::function<void(UILuaEvent&)>;

    static constexpr float pressScale = 1.1f;
    static constexpr float scaleDuration = 0.1f;

    // Engine time of the latest dispatch by any event component.
    static float latestEventTime;

    std::string clickAudioPath;
    bool clickScale = false;
    // Free slot for scripts (the binding keeps a Lua value here).
    std::shared_ptr<void> parameter;
    engine::Vector3 defaultScale = engine::Vector3::one();

    // Appends unless the same Lua function is already in that kind's list.
    void SetListener(UIEventKind kind, std::shared_ptr<ScriptHandler> handler);
    void SetListener(UIEventKind kind, NativeCallback callback);
    // Empties both maps for every kind; pass-on kinds stay.
    void ClearListener();
    void SetPassEvent(UIEventKind kind) { passEvents_.insert(kind); }
    void ClearPassEvent() { passEvents_.clear(); }
    bool PassesOn(UIEventKind kind) const { return passEvents_.count(kind) != 0; }
    std::size_t ListenerCount(UIEventKind kind) const;

    // Graphic colour of the element and its active descendants.
    void SetColor(engine::Color color);
    void PlayAudio();
    void StartScale();
    void EndScale();

    // A copy of the data of the latest event (null for an end of edit).
    // Shared: a script may keep it after the next event replaced it.
    engine::EventInfo* eventData() const { return eventData_.get(); }
    const std::shared_ptr<engine::EventInfo>& sharedEventData() const { return eventData_; }
    // Keeps a copy of `data` (pointer, move or base data); null clears it.
    void SetEventData(const engine::EventInfo* data);

protected:
    void Start() override;
    // Steps 2 and 3 of every handler: keep the data, dispatch the kind.
    void Handle(UIEventKind kind, engine::EventInfo* data);

private:
    void Dispatch(UIEventKind kind, engine::EventInfo* data);
    void PassOn(UIEventKind kind, engine::PointerEventInfo& data);

    std::map<UIEventKind, std::vector<NativeCallback>> eventDelegates_;
    std::map<UIEventKind, std::vector<std::shared_ptr<ScriptHandler>>> luaEventDelegates_;
    std::set<UIEventKind> passEvents_;
    std::shared_ptr<engine::EventInfo> eventData_;
    // The script host from the manager registry. It outlives every Lua state
    // it opens, so a click after a restart reaches the new state; weak, so a
    // destroyed host reads as empty.
    engine::Ref<Manager> luaManager_;
    bool started_ = false;  // before its start the component plays no sound
};

}  // namespace orv
