// The game's smaller widgets, the tween facade and the radar chart for Lua.
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterUIWidgets(luabind::State& lua);
void RegisterTweenPack(luabind::State& lua);
void RegisterRichText(luabind::State& lua);
void RegisterOtherWidgets(luabind::State& lua);

}  // namespace orv
