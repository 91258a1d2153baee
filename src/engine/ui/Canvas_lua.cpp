#include "engine/ComponentTypes_lua.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "luabind/State.h"

namespace engine {

void RegisterCanvas(luabind::State& lua) {
    lua.Enum<CanvasMode>("CanvasMode")
        .Value("Overlay", CanvasMode::Overlay)
        .Value("CameraSpace", CanvasMode::CameraSpace)
        .Value("InWorld", CanvasMode::InWorld);

    lua.Class<Canvas>("Canvas")
        .Inherits<Component>()
        /// @lua Canvas.renderMode -- CanvasMode; Canvas.worldCamera -- Camera|nil; read and write
        .Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
        .Property("worldCamera", &Canvas::worldCamera, &Canvas::SetWorldCamera)
        /// @lua Canvas.planeDistance, Canvas.scaleFactor -- numbers; sortingOrder -- number; overrideSorting -- boolean
        .Field("planeDistance", &Canvas::planeDistance)
        /// @lua Canvas.addHitTester -- boolean: a canvas without a hit tester gets a CanvasHitTester when it starts (default true)
        .Field("addHitTester", &Canvas::addHitTester)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting)
        /// @lua Canvas.isRootCanvas -- boolean; Canvas.rootCanvas -- Canvas; read-only
        .ReadOnly("isRootCanvas", &Canvas::isRootCanvas)
        .ReadOnly("rootCanvas", &Canvas::rootCanvas)
        /// @lua Canvas.ForceUpdateCanvases() -- rebuilds every dirty graphic's mesh now
        .Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
    luatypes::Add<Canvas>("Canvas");

    lua.Class<CanvasGroup>("CanvasGroup")
        .Inherits<Component>()
        /// @lua CanvasGroup.alpha -- number 0..1 (clamped), read and write
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        /// @lua CanvasGroup.interactable, CanvasGroup.blocksRaycasts, CanvasGroup.ignoreParentGroups -- booleans
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    luatypes::Add<CanvasGroup>("CanvasGroup");
}

}  // namespace engine
