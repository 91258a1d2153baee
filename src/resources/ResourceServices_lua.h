// OrvAtlasManager and OrvParticleManager for Lua.
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterAtlasAndParticleManagers(luabind::State& lua);

}  // namespace orv
