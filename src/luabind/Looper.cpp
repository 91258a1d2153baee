/*
 * Looks up the three runtime functions once, when a Looper is made, and each frame method forwards
 * to its own. A missing function fails construction, so the frame methods need no test for it.
 */
#include "luabind/Looper.h"

namespace luabind {

namespace {
LuaFunction Require(State& state, const char* name) {
    LuaFunction fn = state.GetFunction(name);
    if (fn.Empty())
        throw Error(std::string("the Lua runtime defines no ") + name + " (was " + State::kStartupScript + " run?)");
    return fn;
}
}  // namespace

Looper::Looper(State& state)
    : state_(state),
      update_(Require(state, "luabind.OnUpdate")),
      lateUpdate_(Require(state, "luabind.OnLateUpdate")),
      fixedUpdate_(Require(state, "luabind.OnFixedUpdate")) {}

void Looper::Update(float deltaTime, float realDeltaTime) {
    update_.Call(deltaTime, realDeltaTime);
    // The state is tested after the call, so closing it during the update skips the collector
    // step.
    if (gcStep_ >= 0 && state_.IsOpen()) lua_gc(state_.L(), LUA_GCSTEP, gcStep_);
}

void Looper::LateUpdate() { lateUpdate_.Call(); }

void Looper::FixedUpdate(float fixedDeltaTime) { fixedUpdate_.Call(fixedDeltaTime); }

}  // namespace luabind
