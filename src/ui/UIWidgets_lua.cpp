#include "ui/UIWidgets_lua.h"

#include "engine/ui/RawImage.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "ui/UIInputWidgets.h"
#include "ui/UIPolygon.h"
#include "ui/UIRawImage.h"

namespace orv {
namespace {

using luabind::LuaFunction;
using luabind::Value;

template <class... Args>
class LuaCallback final : public ScriptCallback<Args...> {
public:
    explicit LuaCallback(LuaFunction f) : f_(std::move(f)) {}
    void Call(Args... args) override { f_.Call(Convert(args)...); }
    bool SameFunction(const ScriptCallback<Args...>& other) const override {
        auto* o = dynamic_cast<const LuaCallback*>(&other);
        return o && o->f_ == f_;
    }

private:
    template <class T>
    static const T& Convert(const T& v) { return v; }
    // The parameter slot holds a Lua value the binding stored.
    static Value Convert(const std::shared_ptr<void>& p) {
        auto* v = static_cast<Value*>(p.get());
        return v ? *v : Value();
    }
    LuaFunction f_;
};

Value Parameter(const std::shared_ptr<void>& p) {
    auto* v = static_cast<Value*>(p.get());
    return v ? *v : Value();
}
std::shared_ptr<void> StoreParameter(const Value& v) { return v.IsNil() ? nullptr : std::make_shared<Value>(v); }

}  // namespace

void RegisterUIWidgets(luabind::State& lua) {
    lua.Class<UIDropdown>("UIDropdown")
        .Inherits<engine::Dropdown>()
        /// @lua UIDropdown.value -- the chosen index; setting it calls the listeners
        .Property("value", [](const UIDropdown& d) { return d.value(); }, [](UIDropdown& d, int v) { d.SetValue(v); })
        /// @lua UIDropdown:AddOption(text), UIDropdown:ClearOption(), UIDropdown:SetInteractable(bool)
        .Method("AddOption", &UIDropdown::AddOption)
        .Method("ClearOption", &UIDropdown::ClearOption)
        .Method("SetInteractable", &UIDropdown::SetInteractable)
        /// @lua UIDropdown:AddListener(fn) -- fn(value) on every set and every close of the list; each function once
        .Method("AddListener", [](UIDropdown& d, const LuaFunction& f) {
            if (!f.Empty()) d.listeners.Add(std::make_shared<LuaCallback<int>>(f));
        });

    lua.Class<UIInputField>("UIInputField")
        .Inherits<engine::InputField>()
        /// @lua UIInputField:AddListener(fn) -- fn(text, parameter) on changes (onChangeEvent) and at the end of editing (onEndEvent)
        .Method("AddListener", [](UIInputField& i, const LuaFunction& f) {
            if (!f.Empty())
                i.listeners.Add(std::make_shared<LuaCallback<const std::string&, const std::shared_ptr<void>&>>(f));
        })
        /// @lua UIInputField:ClearListener()
        .Method("ClearListener", &UIInputField::ClearListener)
        /// @lua UIInputField.parameter -- any value, for scripts; UIInputField.onChangeEvent, onEndEvent -- booleans, true by default
        .Property("parameter", [](const UIInputField& i) { return Parameter(i.parameter); },
                  [](UIInputField& i, const Value& v) { i.parameter = StoreParameter(v); })
        .Field("onChangeEvent", &UIInputField::onChangeEvent)
        .Field("onEndEvent", &UIInputField::onEndEvent);

    lua.Class<UISlider>("UISlider")
        .Inherits<engine::Slider>()
        /// @lua UISlider:AddListener(fn) -- fn(slider) on every change of the value, script-set ones included, from the slider's first frame on (not for a value set in the frame it was added); each function once
        .Method("AddListener", [](UISlider& s, const LuaFunction& f) {
            if (!f.Empty()) s.listeners.Add(std::make_shared<LuaCallback<UISlider*>>(f));
        })
        /// @lua UISlider.parameter -- any value, for scripts
        .Property("parameter", [](const UISlider& s) { return Parameter(s.parameter); },
                  [](UISlider& s, const Value& v) { s.parameter = StoreParameter(v); });

    lua.Class<UIRawImage>("UIRawImage")
        .Inherits<engine::RawImage>()
        /// @lua UIRawImage:ShiftUV(startOrder, maxOrder, interval, loopTimes) -- plays the vertical frame strip
        .Method("ShiftUV", &UIRawImage::ShiftUV)
        /// @lua UIRawImage:SetLoopEndCallBack(fn) -- fn() when the strip ends
        .Method("SetLoopEndCallBack", [](UIRawImage& r, const LuaFunction& f) {
            r.SetLoopEndCallBack(f.Empty() ? std::function<void()>() : [f] { f.Call(); });
        })
        /// @lua UIRawImage:StopShiftUV(), ClearUV(), ChangeUV(), ChangeOrder(order)
        .Method("StopShiftUV", &UIRawImage::StopShiftUV)
        .Method("ClearUV", &UIRawImage::ClearUV)
        .Method("ChangeUV", &UIRawImage::ChangeUV)
        .Method("ChangeOrder", &UIRawImage::ChangeOrder)
        /// @lua UIRawImage.shiftUV (boolean), shiftCount (number), shiftInterval (seconds)
        .Field("shiftUV", &UIRawImage::shiftUV)
        .Field("shiftCount", &UIRawImage::shiftCount)
        .Field("shiftInterval", &UIRawImage::shiftInterval);

    lua.Class<UIPolygon>("UIPolygon")
        .Inherits<engine::Graphic>()
        /// @lua UIPolygon.Thickness, Sides, Rotation -- the value polygon's outline width, corners and angle offset
        .Field("Thickness", &UIPolygon::Thickness)
        .Field("Sides", &UIPolygon::Sides)
        .Field("Rotation", &UIPolygon::Rotation)
        /// @lua UIPolygon.VerticesDistances -- list of numbers, one per corner plus the first again (1.2: outermost ring)
        .Property("VerticesDistances", [](const UIPolygon& p) { return p.VerticesDistances; },
                  [](UIPolygon& p, const std::vector<float>& v) { p.VerticesDistances = v; })
        /// @lua UIPolygon:Redraw() -- rebuilds the mesh before the next frame is drawn
        .Method("Redraw", &UIPolygon::Redraw);

    RegisterTweenPack(lua);
    RegisterRichText(lua);
    RegisterOtherWidgets(lua);

    // By name, as scripts add and find them.
    engine::luatypes::Add<UIDropdown>("UIDropdown");
    engine::luatypes::Add<UIInputField>("UIInputField");
    engine::luatypes::Add<UISlider>("UISlider");
    engine::luatypes::Add<UIRawImage>("UIRawImage");
    engine::luatypes::Add<UIPolygon>("UIPolygon");
}

}  // namespace orv
