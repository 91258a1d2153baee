#include "ui/UILuaEvent_lua.h"

#include <stdexcept>
#include <string>

#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "scripthost/LuaHelper_lua.h"
#include "ui/UIEvent.h"
#include "ui/UIEventDrag.h"

namespace orv {

namespace {

// A Lua function as a handler; the handle compares by function identity.
class LuaHandler final : public ScriptHandler {
public:
    explicit LuaHandler(luabind::LuaFunction f) : function_(std::move(f)) {}
    void Call(UILuaEvent& component) override { function_.Call(&component); }
    bool SameFunction(const ScriptHandler& other) const override {
        auto* o = dynamic_cast<const LuaHandler*>(&other);
        return o && o->function_ == function_;
    }

private:
    luabind::LuaFunction function_;
};

// UILuaEvent.eventData: the stored copy with its own class (pointer, move or
// base data), shared with Lua so that a script can keep it across events.
// Raw: nothing with a destructor lives across a raised Lua error.
int PushEventData(lua_State* L) {
    std::shared_ptr<engine::EventInfo> data;
    try {
        if (auto* e = luabind::Stack<UILuaEvent*>::Get(L, 1)) data = e->sharedEventData();
    } catch (...) {
    }
    if (auto p = std::dynamic_pointer_cast<engine::PointerEventInfo>(data))
        return luabind::Stack<std::shared_ptr<engine::PointerEventInfo>>::Push(L, p);
    if (auto m = std::dynamic_pointer_cast<engine::MoveEventInfo>(data))
        return luabind::Stack<std::shared_ptr<engine::MoveEventInfo>>::Push(L, m);
    return luabind::Stack<std::shared_ptr<engine::EventInfo>>::Push(L, data);
}

UIEventKind Kind(int kind) {
    if (kind < 0 || kind > static_cast<int>(UIEventKind::Cancel))
        throw std::out_of_range("event kind " + std::to_string(kind) + " is not 0..16");
    return static_cast<UIEventKind>(kind);
}

// A handler called from a script: the data it passed, or fresh data of the
// handler's kind when it passed nil.
template <class Data, class C, void (C::*Handler)(Data&)>
void CallHandler(C& component, Data* data) {
    Data fresh;
    (component.*Handler)(data ? *data : fresh);
}

}  // namespace

void RegisterUILuaEvent(luabind::State& lua) {
    RegisterEngineHandles(lua);
    using K = UIEventKind;
    /// @lua UIEventKind -- PointerEnter 0 ... Cancel 16, as UILuaEvent:SetListener takes them
    lua.Enum<K>("UIEventKind")
        .Value("PointerEnter", K::PointerEnter).Value("PointerExit", K::PointerExit)
        .Value("PointerDown", K::PointerDown).Value("PointerUp", K::PointerUp)
        .Value("PointerClick", K::PointerClick).Value("Drag", K::Drag).Value("Drop", K::Drop)
        .Value("Scroll", K::Scroll).Value("UpdateSelected", K::UpdateSelected).Value("Select", K::Select)
        .Value("Deselect", K::Deselect).Value("Move", K::Move)
        .Value("InitializePotentialDrag", K::InitializePotentialDrag).Value("BeginDrag", K::BeginDrag)
        .Value("EndDrag", K::EndDrag).Value("Submit", K::Submit).Value("Cancel", K::Cancel);

    lua.Class<engine::EventInfo>("EventInfo");
    lua.Class<engine::PointerEventInfo>("PointerEventInfo")
        .Inherits<engine::EventInfo>()
        /// @lua PointerEventInfo.position, PointerEventInfo.delta, PointerEventInfo.pressPosition -- Vector2, screen pixels
        .Field("position", &engine::PointerEventInfo::position)
        .Field("delta", &engine::PointerEventInfo::delta)
        .Field("pressPosition", &engine::PointerEventInfo::pressPosition)
        /// @lua PointerEventInfo.clickCount -- number
        .Field("clickCount", &engine::PointerEventInfo::clickCount);

    lua.Class<UILuaEvent>("UILuaEvent")
        .Inherits<engine::Component>()
        /// @lua UILuaEvent:SetListener(kind, fn) -- fn(component); the same function once per kind
        .Method("SetListener",
                [](UILuaEvent& e, int kind, const luabind::LuaFunction& fn) {
                    if (!fn.Empty()) e.SetListener(Kind(kind), std::make_shared<LuaHandler>(fn));
                })
        /// @lua UILuaEvent:ClearListener() -- every kind; pass-on kinds stay
        .Method("ClearListener", &UILuaEvent::ClearListener)
        /// @lua UILuaEvent:SetPassEvent(kind)
        .Method("SetPassEvent", [](UILuaEvent& e, int kind) { e.SetPassEvent(Kind(kind)); })
        /// @lua UILuaEvent:ClearPassEvent()
        .Method("ClearPassEvent", &UILuaEvent::ClearPassEvent)
        /// @lua UILuaEvent:SetColor(color) -- every graphic of the element and its active descendants
        .Method("SetColor", &UILuaEvent::SetColor)
        /// @lua UILuaEvent:PlayAudio() -- AudioManager.PlayOnce(clickAudioPath, 0) unless the path is empty
        .Method("PlayAudio", &UILuaEvent::PlayAudio)
        /// @lua UILuaEvent:StartScale(), UILuaEvent:EndScale() -- press (x1.1) and release, 0.1 s
        .Method("StartScale", &UILuaEvent::StartScale)
        .Method("EndScale", &UILuaEvent::EndScale)
        /// @lua UILuaEvent.latestEventTime -- number, shared by every event component
        .StaticVariable("latestEventTime", &UILuaEvent::latestEventTime)
        /// @lua UILuaEvent.clickAudioPath -- string
        .Field("clickAudioPath", &UILuaEvent::clickAudioPath)
        /// @lua UILuaEvent.clickScale -- boolean
        .Field("clickScale", &UILuaEvent::clickScale)
        /// @lua UILuaEvent.parameter -- any value, for scripts only
        .Property(
            "parameter",
            [](const UILuaEvent& e) {
                auto* v = static_cast<luabind::Value*>(e.parameter.get());
                return v ? *v : luabind::Value();
            },
            [](UILuaEvent& e, const luabind::Value& v) {
                e.parameter = v.IsNil() ? nullptr : std::make_shared<luabind::Value>(v);
            })
        /// @lua UILuaEvent.eventData -- PointerEventInfo, EventInfo or nil; the latest event's data (assigning stores a copy, nil clears it)
        .Property("eventData", &PushEventData, [](UILuaEvent& e, const engine::EventInfo* data) { e.SetEventData(data); });

    using engine::EventInfo;
    using engine::MoveEventInfo;
    using engine::PointerEventInfo;
    lua.Class<UIEvent>("UIEvent")
        .Inherits<UILuaEvent>()
        /// @lua UIEvent:OnPointerClick(data), OnPointerDown(data), OnPointerUp(data), OnPointerEnter(data), OnPointerExit(data) -- data: PointerEventInfo or nil
        /// Runs the handler as the event system would (feedback, eventData, dispatch); nil passes fresh data.
        .Method("OnPointerClick", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnPointerClick>)
        .Method("OnPointerDown", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnPointerDown>)
        .Method("OnPointerUp", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnPointerUp>)
        .Method("OnPointerEnter", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnPointerEnter>)
        .Method("OnPointerExit", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnPointerExit>)
        /// @lua UIEvent:OnDrop(data), OnScroll(data), OnInitializePotentialDrag(data) -- data: PointerEventInfo or nil
        .Method("OnDrop", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnDrop>)
        .Method("OnScroll", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnScroll>)
        .Method("OnInitializePotentialDrag", CallHandler<PointerEventInfo, UIEvent, &UIEvent::OnInitializePotentialDrag>)
        /// @lua UIEvent:OnSelect(data), OnDeselect(data), OnUpdateSelected(data), OnSubmit(data), OnCancel(data) -- data: EventInfo or nil
        .Method("OnSelect", CallHandler<EventInfo, UIEvent, &UIEvent::OnSelect>)
        .Method("OnDeselect", CallHandler<EventInfo, UIEvent, &UIEvent::OnDeselect>)
        .Method("OnUpdateSelected", CallHandler<EventInfo, UIEvent, &UIEvent::OnUpdateSelected>)
        .Method("OnSubmit", CallHandler<EventInfo, UIEvent, &UIEvent::OnSubmit>)
        .Method("OnCancel", CallHandler<EventInfo, UIEvent, &UIEvent::OnCancel>)
        /// @lua UIEvent:OnMove(data) -- data: MoveEventInfo or nil
        .Method("OnMove", CallHandler<MoveEventInfo, UIEvent, &UIEvent::OnMove>)
        /// @lua UIEvent:OnEndEdit() -- dispatches Submit with no event data
        .Method("OnEndEdit", &UIEvent::OnEndEdit);
    lua.Class<UIEventDrag>("UIEventDrag")
        .Inherits<UILuaEvent>()
        /// @lua UIEventDrag:OnBeginDrag(data), OnDrag(data), OnEndDrag(data) -- data: PointerEventInfo or nil
        .Method("OnBeginDrag", CallHandler<PointerEventInfo, UIEventDrag, &UIEventDrag::OnBeginDrag>)
        .Method("OnDrag", CallHandler<PointerEventInfo, UIEventDrag, &UIEventDrag::OnDrag>)
        .Method("OnEndDrag", CallHandler<PointerEventInfo, UIEventDrag, &UIEventDrag::OnEndDrag>);

    // By name, as scripts add and find them: go:AddComponent("UIEvent").
    engine::luatypes::Add<UILuaEvent>("UILuaEvent");
    engine::luatypes::Add<UIEvent>("UIEvent");
    engine::luatypes::Add<UIEventDrag>("UIEventDrag");
}

}  // namespace orv
