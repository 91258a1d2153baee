/*
 * Drives a luabind::Looper from the engine's frame callbacks, cutting scaled frame time into fixed
 * steps before each update.
 */
#include "scripthost/LuaLooper.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "luabind/Looper.h"

namespace orv {

LuaLooper::LuaLooper() = default;
LuaLooper::~LuaLooper() = default;

void LuaLooper::SetState(luabind::State* state) {
    looper_ = state ? std::make_unique<luabind::Looper>(*state) : nullptr;
    // Time gathered for the previous state must not trigger steps in the new one.
    fixedPending_ = 0;
    if (engine::Engine* e = engine::Engine::Current()) {
        const double step = e->settings().GetDouble("time.fixedStep", kDefaultFixedStep);
        // A step of zero would never use up the pending time.
        fixedStep_ = step > 0 ? step : kDefaultFixedStep;
    }
}

void LuaLooper::Update() {
    if (!looper_) return;
    const engine::Time& time = engine::Engine::Current()->time();
    fixedPending_ += time.deltaTime();
    int steps = 0;
    while (fixedPending_ >= fixedStep_ && looper_) {
        fixedPending_ -= fixedStep_;
        if (++steps > kMaxFixedStepsPerFrame) {
            // With a 0.02 step, a 0.5 s frame runs 8 steps; the ninth pass subtracts without
            // running, and the remaining 0.32 is cut to 0.02.
            fixedPending_ = std::min(fixedPending_, fixedStep_);
            break;
        }
        looper_->FixedUpdate(static_cast<float>(fixedStep_));
    }
    if (!looper_) return;
    looper_->Update(static_cast<float>(time.deltaTime()), static_cast<float>(time.realDeltaTime()));
}

void LuaLooper::LateUpdate() {
    if (looper_) looper_->LateUpdate();
}

}  // namespace orv
