#pragma once

namespace luabind {
class State;
}

namespace orv {

// Adds the asset loading service to the class OrvResourceManager (which
// RegisterOrvResourceManager registers first).
void RegisterAssetLoads(luabind::State& lua);

}  // namespace orv
