#include "engine/ComponentTypes_lua.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "luabind/State.h"
#include "ui/ScrollWidgets_lua.h"
#include "ui/UIScrollSnap.h"

namespace orv {

namespace {

template <class... Args>
auto Guarded(luabind::LuaFunction fn, const char* what) {
    return [fn = std::move(fn), what](Args... args) {
        try {
            fn.Call(args...);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("UIScrollSnap ") + what + " listener failed: " + e.what());
        }
    };
}

}  // namespace

void RegisterUIScrollSnap(luabind::State& lua) {
    using S = UIScrollSnap;
    lua.Class<UIScrollSnap>("UIScrollSnap")
        .Inherits<engine::Component>()
        /// @lua UIScrollSnap:PushLayoutElement(gameObject) -- appends a cell at the end
        .Method("PushLayoutElement", &S::PushLayoutElement)
        /// @lua UIScrollSnap:PopLayoutElement() -- destroys the last cell
        .Method("PopLayoutElement", &S::PopLayoutElement)
        /// @lua UIScrollSnap:UnshiftLayoutElement(gameObject) -- inserts a cell at the front, the view stays put
        .Method("UnshiftLayoutElement", &S::UnshiftLayoutElement)
        /// @lua UIScrollSnap:ShiftLayoutElement() -- destroys the first cell, the view stays put
        .Method("ShiftLayoutElement", &S::ShiftLayoutElement)
        /// @lua UIScrollSnap:LayoutElementCount() -> number
        .Method("LayoutElementCount", &S::LayoutElementCount)
        /// @lua UIScrollSnap:OnDrag(pointerEventInfo), UIScrollSnap:OnEndDrag(pointerEventInfo) -- as the event system calls them
        .Method("OnDrag", [](S& s, engine::PointerEventInfo* data) { if (data) s.OnDrag(*data); })
        .Method("OnEndDrag", [](S& s, engine::PointerEventInfo* data) { if (data) s.OnEndDrag(*data); })
        /// @lua UIScrollSnap:SnapToNext(), UIScrollSnap:SnapToPrev() -- glide one cell
        .Method("SnapToNext", &S::SnapToNext)
        .Method("SnapToPrev", &S::SnapToPrev)
        /// @lua UIScrollSnap:SnapToIndex(index) -- glide to a cell
        .Method("SnapToIndex", &S::SnapToIndex)
        /// @lua UIScrollSnap:MoveToIndex(index) -- jump to a cell, no glide and no callback
        .Method("MoveToIndex", &S::MoveToIndex)
        /// @lua UIScrollSnap:SetOnLerpComplete(fn, kind) -- fn(CurrentIndex, kind) when a glide ends
        .Method("SetOnLerpComplete",
                [](S& s, luabind::LuaFunction fn, int kind) {
                    if (fn.Empty()) s.SetOnLerpComplete(nullptr, kind);
                    else s.SetOnLerpComplete(Guarded<int, int>(std::move(fn), "lerp"), kind);
                })
        /// @lua UIScrollSnap:ScrollRectEnable(enable)
        .Method("ScrollRectEnable", &S::ScrollRectEnable)
        /// @lua UIScrollSnap:LockedScroll(locked) -- true enables the scroll view and the carousel, false disables both
        .Method("LockedScroll", &S::LockedScroll)
        /// @lua UIScrollSnap:AddLerpCompleteListener(fn) -> id -- fn() when a glide ends
        .Method("AddLerpCompleteListener",
                [](S& s, luabind::LuaFunction fn) { return s.onLerpComplete().AddListener(Guarded<>(std::move(fn), "lerp")); })
        /// @lua UIScrollSnap:AddReleaseListener(fn) -> id -- fn(cellIndex) whenever a target cell is chosen
        .Method("AddReleaseListener",
                [](S& s, luabind::LuaFunction fn) { return s.onRelease().AddListener(Guarded<int>(std::move(fn), "release")); })
        /// @lua UIScrollSnap.CurrentIndex -- number: the logical index modulo the cell count, read-only
        .ReadOnly("CurrentIndex", &S::CurrentIndex)
        /// @lua UIScrollSnap.startingIndex, wrapAround, lerpTimeMilliSeconds, triggerPercent, triggerAcceleration -- settings
        .Field("startingIndex", &S::startingIndex)
        .Field("wrapAround", &S::wrapAround)
        .Field("lerpTimeMilliSeconds", &S::lerpTimeMilliSeconds)
        .Field("triggerPercent", &S::triggerPercent)
        .Field("triggerAcceleration", &S::triggerAcceleration)
        /// @lua UIScrollSnap.cellIndex, actualIndex -- numbers; isLerping -- boolean, read-only
        .Field("cellIndex", &S::cellIndex)
        .Field("actualIndex", &S::actualIndex)
        .ReadOnly("isLerping", [](const S& s) { return s.isLerping; });
    engine::luatypes::Add<UIScrollSnap>("UIScrollSnap");
}

}  // namespace orv
