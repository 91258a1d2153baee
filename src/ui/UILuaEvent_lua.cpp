#include "ui/UILuaEvent_lua.h"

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

UIEventKind Kind(int kind) {
    if (kind < 0 || kind > static_cast<int>(UIEventKind::Cancel))
        throw std::out_of_range("event kind " + std::to_string(kind) + " is not 0..16");
    return static_cast<UIEventKind>(kind);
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
        /// @lua UILuaEvent.eventData -- PointerEventInfo, EventInfo or nil; the latest event's data
        .ReadOnly("eventData", [](const UILuaEvent& e) { return e.eventData(); });

    lua.Class<UIEvent>("UIEvent")
        .Inherits<UILuaEvent>()
        /// @lua UIEvent:OnEndEdit() -- dispatches Submit with no event data
        .Method("OnEndEdit", &UIEvent::OnEndEdit);
    lua.Class<UIEventDrag>("UIEventDrag").Inherits<UILuaEvent>();
}

}  // namespace orv
