#include "engine/Time.h"

#include "engine/Clock.h"

namespace engine {

Time::Time(const Clock& clock) : clock_(clock), start_(clock.Now()) {}

double Time::realtimeSinceStartup() const { return clock_.Now() - start_; }

void Time::BeginFrame(double unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    time_ += deltaTime_;
}

}  // namespace engine
