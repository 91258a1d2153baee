/*
 * Advances scaled and unscaled time once per frame from the delta passed in, counting a negative
 * delta as zero so neither runs backwards.
 */
#include "engine/Time.h"

#include "engine/Clock.h"

namespace engine {

Time::Time(const Clock& clock) : clock_(clock), start_(clock.Now()) {}

double Time::realTimeSinceStart() const { return clock_.Now() - start_; }

void Time::BeginFrame(double unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    ++frameCount_;
    realDeltaTime_ = unscaledDelta;
    realTime_ += unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    time_ += deltaTime_;
}

}  // namespace engine
