// The engine classes the helper library passes to and from Lua: the
// engine's own bindings (destroyable handles with their members), plus the
// UI classes the helpers accept, with their inheritance so that a
// RectTransform is accepted where a Transform is asked for.
#include "luabind/State.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "scripthost/LuaHelper_lua.h"

namespace engine {
void RegisterEngineClasses(luabind::State& lua);
}

namespace orv {

void RegisterEngineHandles(luabind::State& lua) {
    engine::RegisterEngineClasses(lua);
    lua.Class<engine::RectTransform>("RectTransform").Inherits<engine::Transform>();
    lua.Class<engine::Graphic>("Graphic").Inherits<engine::Component>();
}

}  // namespace orv
