// Registration of the helper library for Lua: LuaHelper, Util, and the
// engine object classes they hand over (as bare handles until the engine's
// own bindings register members on the same classes).
#pragma once

#include <functional>
#include <string_view>

#include "luabind/Value.h"

namespace luabind {
class State;
}

namespace orv {

// Object, GameObject, Component, Transform, RectTransform, Graphic (names as
// the scripts use them). Safe to call again and beside a fuller binding.
void RegisterEngineHandles(luabind::State& lua);
// Both call RegisterEngineHandles first.
void RegisterLuaHelper(luabind::State& lua);
void RegisterUtil(luabind::State& lua);

}  // namespace orv
