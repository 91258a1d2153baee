#include "engine/ComponentTypes_lua.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "luabind/State.h"
#include "ui/ScrollWidgets_lua.h"
#include "ui/UIScaleTabGroup.h"

namespace orv {

void RegisterUIScaleTabGroup(luabind::State& lua) {
    using G = UIScaleTabGroup;
    lua.Class<UIScaleTabGroup>("UIScaleTabGroup")
        .Inherits<engine::Component>()
        /// @lua UIScaleTabGroup:SetTabCount(count) -> array of header GameObjects -- lays out and folds the group
        .Method("SetTabCount", &G::SetTabCount)
        /// @lua UIScaleTabGroup:Show() -- unfolds this group (folding the open sibling) over `duration`
        .Method("Show", &G::Show)
        /// @lua UIScaleTabGroup:ShowDirect() -- the same at once
        .Method("ShowDirect", &G::ShowDirect)
        /// @lua UIScaleTabGroup.increaseDirect -- RectTransform.Axis: stacking direction (vertical by default)
        .Property(
            "increaseDirect", [](const G& g) { return static_cast<int>(g.increaseDirect); },
            [](G& g, int axis) {
                g.increaseDirect = axis == 0 ? G::Axis::Horizontal : G::Axis::Vertical;
            })
        /// @lua UIScaleTabGroup.duration -- seconds; padding -- Vector2
        .Field("duration", &G::duration)
        .Field("padding", &G::padding)
        /// @lua UIScaleTabGroup.baseObject -- RectTransform of the header template
        .Property(
            "baseObject", [](const G& g) { return g.baseObject.Get(); },
            [](G& g, engine::RectTransform* r) { g.baseObject = r; })
        /// @lua UIScaleTabGroup.active -- boolean: unfolded, read-only
        .ReadOnly("active", [](const G& g) { return g.active; });
    engine::luatypes::Add<UIScaleTabGroup>("UIScaleTabGroup");
}

}  // namespace orv
