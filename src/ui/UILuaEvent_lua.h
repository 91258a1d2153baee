// UILuaEvent, UIEvent, UIEventDrag and UIEventKind for Lua.
#pragma once

namespace luabind {
class State;
}

namespace orv {

// Registers the engine handle classes first.
void RegisterUILuaEvent(luabind::State& lua);

}  // namespace orv
