// The engine's value types for scripts: Vector2, Vector3, Vector4, Color,
// Rect and Quaternion. They are userdata copied by value (assigning one to a
// variable shares nothing with native code), with the components as fields,
// arithmetic metamethods, approximate `==` as in the engine, and tostring in
// the engine's text form.
#pragma once

#include "luabind/State.h"

namespace luabind {

void RegisterMathTypes(State& state);

}  // namespace luabind
