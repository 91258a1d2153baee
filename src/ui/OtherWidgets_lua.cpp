// Lua descriptions of the picture series, hit mask, spotlight, animation
// relay, fitter, font repair and frame-rate overlay.
#include "engine/Camera.h"
#include "engine/ComponentTypes_lua.h"
#include "engine/render/Material.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "luabind/State.h"
#include "ui/DynamicFontChecker.h"
#include "ui/FPSDisplay.h"
#include "ui/SizeFitter.h"
#include "ui/UIAnimationEvent.h"
#include "ui/UIFocusEffect.h"
#include "ui/UIFocusOverlay.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIRawImageRaycastMask.h"
#include "ui/UIWidgets_lua.h"

namespace orv {

using luabind::LuaFunction;
using luabind::Value;

void RegisterOtherWidgets(luabind::State& lua) {
    lua.Class<UIRawImageEx>("UIRawImageEx")
        .Inherits<engine::RawImage>()
        /// @lua UIRawImageEx:ContinuedPlay(root, startOrder, maxOrder, interval, loopTimes) -- plays pictures root_1, root_2 ...
        .Method("ContinuedPlay", &UIRawImageEx::ContinuedPlay)
        /// @lua UIRawImageEx:SetLoopEndCallBack(fn) -- fn() when the series ends
        .Method("SetLoopEndCallBack", [](UIRawImageEx& r, const LuaFunction& f) {
            r.SetLoopEndCallBack(f.Empty() ? std::function<void()>() : [f] { f.Call(); });
        })
        /// @lua UIRawImageEx:StopChangeTexture(), ChangeTexture(), ChangeOrder(order)
        .Method("StopChangeTexture", &UIRawImageEx::StopChangeTexture)
        .Method("ChangeTexture", &UIRawImageEx::ChangeTexture)
        .Method("ChangeOrder", &UIRawImageEx::ChangeOrder)
        /// @lua UIRawImageEx.isContinued (boolean), TextureCount (number), changeInterval (seconds), rootName (text)
        .Field("isContinued", &UIRawImageEx::isContinued)
        .Field("TextureCount", &UIRawImageEx::TextureCount)
        .Field("changeInterval", &UIRawImageEx::changeInterval)
        .Field("rootName", &UIRawImageEx::rootName);

    lua.Class<UIRawImageRaycastMask>("UIRawImageRaycastMask")
        .Inherits<engine::Component>()
        /// @lua UIRawImageRaycastMask:IsRaycastLocationValid(screenPoint[, camera]) -> boolean -- false on pure black or green pixels
        .Method("IsRaycastLocationValid",
                [](UIRawImageRaycastMask& m, engine::Vector2 p, const engine::Camera* c) {
                    return m.IsRaycastLocationValid(p, c);
                })
        .Method("IsRaycastLocationValid",
                [](UIRawImageRaycastMask& m, engine::Vector2 p) { return m.IsRaycastLocationValid(p, nullptr); })
        /// @lua UIRawImageRaycastMask.rawImage -- the RawImage it reads
        .ReadOnly("rawImage", [](UIRawImageRaycastMask& m) { return m.rawImage(); });

    lua.Class<UIFocusOverlay>("UIFocusOverlay").Inherits<engine::Graphic>();

    lua.Class<UIFocusEffect>("UIFocusEffect")
        .Inherits<engine::Component>()
        /// @lua UIFocusEffect:Play(position, hight) -- clears a circle of radius hight around the world position (Vector3 or Vector2), in 0.4 s
        .Method("Play", [](UIFocusEffect& f, engine::Vector3 p, float hight) { f.Play(p, hight); })
        .Method("Play", [](UIFocusEffect& f, engine::Vector2 p, float hight) { f.Play(p, hight); })
        /// @lua UIFocusEffect:Reset() -- back to the wide hole, centred at zero
        .Method("Reset", &UIFocusEffect::Reset)
        /// @lua UIFocusEffect.focusMaterial -- the overlay's Material ("_Center", "_Radius")
        .Property("focusMaterial", [](const UIFocusEffect& f) { return f.focusMaterial.Get(); },
                  [](UIFocusEffect& f, engine::Material* m) { f.focusMaterial = engine::Ref<engine::Material>(m); })
        /// @lua UIFocusEffect.maxRaduis, miniRaduis -- the radius at rest and of the last focus
        .Field("maxRaduis", &UIFocusEffect::maxRaduis)
        .Field("miniRaduis", &UIFocusEffect::miniRaduis);

    lua.Class<UIAnimationEvent>("UIAnimationEvent")
        .Inherits<engine::Component>()
        /// @lua UIAnimationEvent:SetAnimateCallBck(fn) -- fn(component) on AnimateCallLua
        .Method("SetAnimateCallBck", [](UIAnimationEvent& a, const LuaFunction& f) {
            a.SetAnimateCallBck(f.Empty() ? std::function<void(UIAnimationEvent*)>()
                                          : [f](UIAnimationEvent* self) { f.Call(self); });
        })
        /// @lua UIAnimationEvent:AnimateCallLua() -- the animation's event: calls the stored function
        .Method("AnimateCallLua", &UIAnimationEvent::AnimateCallLua)
        /// @lua UIAnimationEvent.parameter -- any value, for scripts
        .Property("parameter",
                  [](const UIAnimationEvent& a) {
                      auto* v = static_cast<Value*>(a.parameter.get());
                      return v ? *v : Value();
                  },
                  [](UIAnimationEvent& a, const Value& v) {
                      a.parameter = v.IsNil() ? nullptr : std::make_shared<Value>(v);
                  });

    lua.Class<SizeFitter>("SizeFitter")
        .Inherits<engine::FitToContent>()
        /// @lua SizeFitter:SetDirty() -- the size is computed again in the next layout pass
        .Method("SetDirty", [](SizeFitter& s) { s.SetDirty(); });

    lua.Class<DynamicFontChecker>("DynamicFontChecker")
        .Inherits<engine::Component>()
        /// @lua DynamicFontChecker.isDirty -- boolean: a font atlas was rebuilt this frame
        .Field("isDirty", &DynamicFontChecker::isDirty);

    lua.Class<FPSDisplay>("FPSDisplay")
        .Inherits<engine::Component>()
        /// @lua FPSDisplay.deltaTime (smoothed seconds per frame), FPSDisplay.target (frames per second, 60)
        .Field("deltaTime", &FPSDisplay::deltaTime)
        .Field("target", &FPSDisplay::target);

    // By name, as scripts add and find them.
    engine::luatypes::Add<UIRawImageEx>("UIRawImageEx");
    engine::luatypes::Add<UIRawImageRaycastMask>("UIRawImageRaycastMask");
    engine::luatypes::Add<UIFocusOverlay>("UIFocusOverlay");
    engine::luatypes::Add<UIFocusEffect>("UIFocusEffect");
    engine::luatypes::Add<UIAnimationEvent>("UIAnimationEvent");
    engine::luatypes::Add<SizeFitter>("SizeFitter");
    engine::luatypes::Add<DynamicFontChecker>("DynamicFontChecker");
    engine::luatypes::Add<FPSDisplay>("FPSDisplay");
}

}  // namespace orv
