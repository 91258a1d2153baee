// OrvResourceManager and its EState for Lua (after the engine's UI classes,
// UILuaEvent and UISlider).
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterOrvResourceManager(luabind::State& lua);

}  // namespace orv
