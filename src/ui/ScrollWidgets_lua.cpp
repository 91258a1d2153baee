/*
 * Sets up the scroll widgets for one Lua state: engine handles first, then the shared class
 * registry, then each binding.
 */
#include "ui/ScrollWidgets_lua.h"

#include "scripthost/LuaHelper_lua.h"
#include "ui/ScrollWidgetClasses.h"

namespace orv {

void RegisterScrollWidgets(luabind::State& lua) {
    RegisterEngineHandles(lua);
    RegisterScrollWidgetClasses();
    RegisterUIScrollContent(lua);
    RegisterUIScrollSnap(lua);
    RegisterUIScrollOnCenter(lua);
    RegisterUIScaleTabGroup(lua);
}

}  // namespace orv
