// The engine classes the helper library passes to and from Lua, registered
// with their inheritance so that a RectTransform is accepted where a
// Transform is asked for. Members come with the engine's own bindings.
//
// Known gap: engine::Object has no token that expires with the object, so
// these handles are not tracked as destroyable; a script must not use an
// object after destroying it. The engine binding adds the tracker here.
#include "luabind/State.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "scripthost/LuaHelper_lua.h"

namespace orv {

void RegisterEngineHandles(luabind::State& lua) {
    lua.Class<engine::Object>("Object")
        /// @lua Object.name -- read-only name of an engine object
        .ReadOnly("name", [](const engine::Object& o) { return o.name(); });
    lua.Class<engine::GameObject>("GameObject")
        .Inherits<engine::Object>()
        /// @lua GameObject.transform -- read-only
        .ReadOnly("transform", [](const engine::GameObject& g) { return g.transform(); })
        /// @lua GameObject.activeSelf -- read-only
        .ReadOnly("activeSelf", [](const engine::GameObject& g) { return g.activeSelf(); });
    lua.Class<engine::Component>("Component")
        .Inherits<engine::Object>()
        /// @lua Component.gameObject -- read-only
        .ReadOnly("gameObject", [](const engine::Component& c) { return c.gameObject(); });
    lua.Class<engine::Transform>("Transform").Inherits<engine::Component>();
    lua.Class<engine::RectTransform>("RectTransform").Inherits<engine::Transform>();
    lua.Class<engine::Graphic>("Graphic").Inherits<engine::Component>();
}

}  // namespace orv
