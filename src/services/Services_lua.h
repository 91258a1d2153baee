// The services for the scripts: the LuaHelper account and purchase entries,
// the sign-in and analytics glue, the HTTP helper, and the login components.
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterServices(luabind::State& lua);

// One per file (*_lua.cpp); RegisterServices calls them all.
void RegisterAccountEntries(luabind::State& lua);
void RegisterLoginComponents(luabind::State& lua);
void RegisterSignInGlue(luabind::State& lua);

}  // namespace orv
