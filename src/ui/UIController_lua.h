// UIController for Lua.
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterUIController(luabind::State& lua);

}  // namespace orv
