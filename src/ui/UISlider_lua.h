// UISlider for Lua (after the engine's UI classes).
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterUISlider(luabind::State& lua);

}  // namespace orv
