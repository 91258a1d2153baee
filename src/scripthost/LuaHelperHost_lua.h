// A script host link over a luabind::State (calls by name, full GC).
#pragma once

#include <memory>

#include "scripthost/LuaHelperHost.h"

namespace luabind {
class State;
}

namespace orv {

// The link refers to `state`, which must outlive it.
std::unique_ptr<ScriptHostLink> MakeStateHostLink(luabind::State& state);

}  // namespace orv
