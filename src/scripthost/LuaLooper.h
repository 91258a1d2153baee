// The per-frame component of the script host: raises the binding's Lua-side
// FrameEvents.OnUpdate and FrameEvents.OnLateUpdate, resumes waiting Lua routines and runs a
// garbage collection step, with the engine's frame times. FrameEvents.OnFixedUpdate
// fires before the update, once per whole fixed step of scaled time that
// has passed (setting "time.fixedStep", seconds, default 0.02); at most
// kMaxFixedStepsPerFrame per frame, so a long frame never snowballs.
#pragma once

#include <memory>

#include "engine/Component.h"

namespace luabind {
class State;
class Looper;
}  // namespace luabind

namespace orv {

class LuaLooper : public engine::Component {
public:
    static constexpr double kDefaultFixedStep = 0.02;
    static constexpr int kMaxFixedStepsPerFrame = 8;

    LuaLooper();
    ~LuaLooper() override;
    // The started state it drives; null stops it.
    void SetState(luabind::State* state);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    std::unique_ptr<luabind::Looper> looper_;
    double fixedStep_ = kDefaultFixedStep;
    double fixedPending_ = 0;  // scaled seconds not yet covered by a fixed step
};

}  // namespace orv
