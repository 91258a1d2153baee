#include <stdexcept>

#include "engine/ComponentTypes_lua.h"
#include "engine/Debug.h"
#include "engine/RectTransform.h"
#include "luabind/State.h"
#include "ui/ScrollWidgets_lua.h"
#include "ui/UIScrollContent.h"
#include "ui/UIScrollController.h"

namespace orv {

namespace {

// The native callbacks made from Lua functions keep the function, so that
// reading the property gives it back.
struct LuaInitialize {
    luabind::LuaFunction fn;
    void operator()(const std::vector<engine::RectTransform*>& items) const { fn.Call(items); }
};
struct LuaItemChange {
    luabind::LuaFunction fn;
    // Lua truth: nil and false hide the item.
    bool operator()(int dataIndex, int itemIndex) const { return fn.Invoke<bool>(dataIndex, itemIndex); }
};
struct LuaRootChange {
    luabind::LuaFunction fn;
    void operator()(int dataIndex) const { fn.Call(dataIndex); }
};
struct LuaDrag {
    luabind::LuaFunction fn;
    void operator()(engine::PointerEventInfo& data) const { fn.Call(&data); }
};

template <class Wrapper, class F>
luabind::LuaFunction FunctionOf(const F& callback) {
    const Wrapper* w = callback.template target<Wrapper>();
    return w ? w->fn : luabind::LuaFunction();
}

template <class Wrapper, class F>
void Assign(F& callback, const luabind::LuaFunction& fn) {
    if (fn.Empty()) callback = nullptr;
    else callback = Wrapper{fn};
}

}  // namespace

void RegisterUIScrollContent(luabind::State& lua) {
    using L = UIScrollContent;
    lua.Class<UIScrollContent>("UIScrollContent")
        .Inherits<engine::Component>()
        /// @lua UIScrollContent:Initialize(maxCount) -- builds the item pool; every item starts hidden
        .Method("Initialize", &L::Initialize)
        /// @lua UIScrollContent:Reset(maxCount, dataIndex) -- new count, the line of dataIndex first, every item asked again
        .Method("Reset", [](L& s, int count, int index) { s.Reset(count, index); })
        /// @lua UIScrollContent:Reset(maxCount) -- Reset(maxCount, 0)
        .Method("Reset", [](L& s, int count) { s.Reset(count); })
        /// @lua UIScrollContent:Refresh(maxCount) -- new count in place, every item asked again
        .Method("Refresh", [](L& s, int count) { s.Refresh(count); })
        /// @lua UIScrollContent:Refresh() -- every item asked again, nothing moves
        .Method("Refresh", [](L& s) { s.Refresh(); })
        /// @lua UIScrollContent:AddOnValueChange(fn) -- fn(normalizedPosition) on each scroll view change
        .Method("AddOnValueChange",
                [](L& s, luabind::LuaFunction fn) {
                    if (fn.Empty()) return;
                    s.AddOnValueChange([fn](engine::Vector2 p) {
                        try {
                            fn.Call(p);
                        } catch (const std::exception& e) {
                            engine::Debug::LogError(std::string("UIScrollContent value change listener failed: ") +
                                                    e.what());
                        }
                    });
                })
        /// @lua UIScrollContent.maxCount -- number of data records
        .Field("maxCount", &L::maxCount)
        /// @lua UIScrollContent.spacing, UIScrollContent.border -- Vector2: cell size and content margin
        .Field("spacing", &L::spacing)
        .Field("border", &L::border)
        /// @lua UIScrollContent.autoFit -- boolean: shrink the view to a smaller content
        .Field("autoFit", &L::autoFit)
        /// @lua UIScrollContent.onInitialize -- fn(items): told once about the item pool (RectTransforms)
        .Property(
            "onInitialize", [](const L& s) { return FunctionOf<LuaInitialize>(s.onInitialize); },
            [](L& s, const luabind::LuaFunction& fn) { Assign<LuaInitialize>(s.onInitialize, fn); })
        /// @lua UIScrollContent.onItemChange -- fn(dataIndex, itemIndex) -> boolean: fill the item; false hides it and the rest of the pass
        .Property(
            "onItemChange", [](const L& s) { return FunctionOf<LuaItemChange>(s.onItemChange); },
            [](L& s, const luabind::LuaFunction& fn) { Assign<LuaItemChange>(s.onItemChange, fn); })
        /// @lua UIScrollContent.onRootChange -- fn(dataIndex): data index of the first visible cell after a re-layout
        .Property(
            "onRootChange", [](const L& s) { return FunctionOf<LuaRootChange>(s.onRootChange); },
            [](L& s, const luabind::LuaFunction& fn) { Assign<LuaRootChange>(s.onRootChange, fn); })
        /// @lua UIScrollContent.rectTransform -- RectTransform of the list's element, read-only
        .ReadOnly("rectTransform", [](L& s) { return s.rectTransform(); })
        /// @lua UIScrollContent.scrollItems -- array of the pool's RectTransforms (entry 1 is the template), read-only
        .ReadOnly("scrollItems", [](const L& s) { return s.scrollItems(); });
    engine::luatypes::Add<UIScrollContent>("UIScrollContent");

    using C = UIScrollController;
    lua.Class<UIScrollController>("UIScrollController")
        .Inherits<engine::Component>()
        /// @lua UIScrollController.BeginDragEvent, UIScrollController.EndDragEvent -- fn(pointerEventInfo) or nil
        .Property(
            "BeginDragEvent", [](const C& c) { return FunctionOf<LuaDrag>(c.BeginDragEvent); },
            [](C& c, const luabind::LuaFunction& fn) { Assign<LuaDrag>(c.BeginDragEvent, fn); })
        .Property(
            "EndDragEvent", [](const C& c) { return FunctionOf<LuaDrag>(c.EndDragEvent); },
            [](C& c, const luabind::LuaFunction& fn) { Assign<LuaDrag>(c.EndDragEvent, fn); });
    engine::luatypes::Add<UIScrollController>("UIScrollController");
}

}  // namespace orv
