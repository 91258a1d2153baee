// Drives the binding's Lua runtime once per frame: the per-frame, late and
// fixed-step events (FrameEvents.OnUpdate, FrameEvents.OnLateUpdate, FrameEvents.OnFixedUpdate), the
// routines that wait frames or seconds, and an incremental garbage
// collection step. The engine's frame loop calls these in its order.
//
// The runtime functions come from the start-up script (State::Start), which
// must have run before a Looper is made. Handler errors are caught per
// handler by the runtime and logged; an error of the runtime itself comes
// back as LuaError.
#pragma once

#include "luabind/State.h"

namespace luabind {

class Looper {
public:
    explicit Looper(State& state);

    // Per-frame step with the scaled and unscaled frame times in seconds;
    // raises FrameEvents.OnUpdate, resumes due routines, then runs a GC step.
    void Update(float deltaTime, float realDeltaTime);
    void Update(float deltaTime) { Update(deltaTime, deltaTime); }
    // Raises FrameEvents.OnLateUpdate.
    void LateUpdate();
    // Raises FrameEvents.OnFixedUpdate with the fixed step in seconds.
    void FixedUpdate(float fixedDeltaTime);

    // Work of the per-frame collection step, in Lua's step units (0 is the
    // smallest step; negative turns the per-frame step off).
    void SetGcStepSize(int size) { gcStep_ = size; }

private:
    State& state_;
    LuaFunction update_, lateUpdate_, fixedUpdate_;
    int gcStep_ = 0;
};

}  // namespace luabind
