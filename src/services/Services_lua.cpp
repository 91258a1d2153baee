/*
 * Registers the services' script bindings with one Lua state, group by group.
 */
#include "services/Services_lua.h"

#include "luabind/State.h"

namespace orv {

void RegisterServices(luabind::State& lua) {
    RegisterAccountEntries(lua);
    RegisterLoginComponents(lua);
    RegisterSignInGlue(lua);
}

}  // namespace orv
