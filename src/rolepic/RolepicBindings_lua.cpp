/*
 * Registers the binding groups in one fixed order, each call adding its own classes to the same
 * script state.
 */
#include "rolepic/RolepicBindings.h"

#include "luabind/State.h"

namespace orv {

void RegisterRolepicBindings(luabind::State& lua) {
    RegisterRolePartBindings(lua);
    RegisterKelColorBindings(lua);
    RegisterJmpBindings(lua);
    RegisterJmpAtlasMakerBindings(lua);
    RegisterRolePicManagerBindings(lua);
    RegisterTexturePoolBindings(lua);
    RegisterJmpDrawerBindings(lua);
}

}  // namespace orv
