/*
 * Holds one process-wide pointer to the current script host link, without owning it.
 */
#include "scripthost/LuaHelperHost.h"

namespace orv {

namespace {
ScriptHostLink* g_registered = nullptr;
}

ScriptHostLink* ScriptHostLink::Registered() { return g_registered; }
void ScriptHostLink::Register(ScriptHostLink* link) { g_registered = link; }
void ScriptHostLink::Unregister(ScriptHostLink* link) {
    // A replaced link that unregisters late leaves its successor in place.
    if (g_registered == link) g_registered = nullptr;
}

}  // namespace orv
