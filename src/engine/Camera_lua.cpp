#include "engine/Camera.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"

namespace engine {

void RegisterCamera(luabind::State& lua) {
    lua.Class<Camera>("Camera")
        .Inherits<Component>()
        /// @lua Camera.orthographic -- boolean; orthographicSize, fieldOfView, nearClipPlane, farClipPlane -- numbers
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        /// @lua Camera.pixelRect -- Rect in screen pixels, read and write; Camera.aspect read-only
        .Property("pixelRect", &Camera::pixelRect, &Camera::SetPixelRect)
        .ReadOnly("aspect", &Camera::aspect)
        /// @lua Camera:ProjectToScreen(v) -> Vector3; Camera:UnprojectFromScreen(v) -> Vector3 -- z is the depth
        .Method("ProjectToScreen", &Camera::ProjectToScreen)
        .Method("UnprojectFromScreen", &Camera::UnprojectFromScreen);
    luatypes::Add<Camera>("Camera");
}

}  // namespace engine
