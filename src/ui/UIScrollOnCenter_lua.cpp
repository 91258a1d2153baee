#include "engine/ComponentTypes_lua.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "luabind/State.h"
#include "ui/ScrollWidgets_lua.h"
#include "ui/UIScrollOnCenter.h"

namespace orv {

void RegisterUIScrollOnCenter(luabind::State& lua) {
    using O = UIScrollOnCenter;
    lua.Class<UIScrollOnCenter>("UIScrollOnCenter")
        .Inherits<engine::Component>()
        /// @lua UIScrollOnCenter:Initialize(dataCount, dataIndex) -- pages, dots and arrows; shows the page of dataIndex
        .Method("Initialize", &O::Initialize)
        /// @lua UIScrollOnCenter:MoveToNext(), UIScrollOnCenter:MoveToPrev() -- glide one page
        .Method("MoveToNext", &O::MoveToNext)
        .Method("MoveToPrev", &O::MoveToPrev)
        /// @lua UIScrollOnCenter.currentPage, maxPage -- numbers, read-only
        .ReadOnly("currentPage", [](const O& o) { return o.currentPage; })
        .ReadOnly("maxPage", [](const O& o) { return o.maxPage; })
        /// @lua UIScrollOnCenter.moveSpeed, stopThreshold, moveRange -- numbers; OnePageClosePoint -- boolean
        .Field("moveSpeed", &O::moveSpeed)
        .Field("stopThreshold", &O::stopThreshold)
        .Field("moveRange", &O::moveRange)
        .Field("OnePageClosePoint", &O::OnePageClosePoint)
        /// @lua UIScrollOnCenter.pagePoint -- RectTransform holding the dot template "Point", or nil
        .Property(
            "pagePoint", [](const O& o) { return o.pagePoint.Get(); },
            [](O& o, engine::RectTransform* r) { o.pagePoint = r; })
        /// @lua UIScrollOnCenter.pageSwitch -- GameObject holding "Image_Prev" and "Image_Next", or nil
        .Property(
            "pageSwitch", [](const O& o) { return o.pageSwitch.Get(); },
            [](O& o, engine::GameObject* g) { o.pageSwitch = g; });
    engine::luatypes::Add<UIScrollOnCenter>("UIScrollOnCenter");
}

}  // namespace orv
