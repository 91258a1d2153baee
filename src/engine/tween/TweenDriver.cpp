/*
 * Steps its manager from an Update frame hook, passing the scaled delta before the unscaled one,
 * and unhooks before the manager that the lambda points to is destroyed.
 */
#include "engine/tween/TweenDriver.h"

#include "engine/Time.h"

namespace engine {

TweenDriver::TweenDriver(Engine& engine) : engine_(engine), manager_(std::make_unique<TweenManager>()) {
    TweenManager* manager = manager_.get();
    Time* time = &engine.time();
    hook_ = engine.AddFrameHook(FramePhase::Update, [manager, time] {
        manager->Step(static_cast<float>(time->deltaTime()), static_cast<float>(time->realDeltaTime()));
    });
}

TweenDriver::~TweenDriver() { engine_.RemoveFrameHook(hook_); }

}  // namespace engine
