// Frame time figures, fixed at the start of each frame (except
// realTimeSinceStart, which reads the clock live). Seconds throughout.
#pragma once

#include <cstdint>

namespace engine {

class Clock;

class Time {
public:
    explicit Time(const Clock& clock);

    double time() const { return time_; }                    // scaled, since start-up
    double deltaTime() const { return deltaTime_; }          // scaled
    double realTime() const { return realTime_; }
    double realDeltaTime() const { return realDeltaTime_; }
    double realTimeSinceStart() const;
    double timeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frames begun so far; the first frame is number 1 while it runs.
    std::int64_t frameCount() const { return frameCount_; }

    // Called by the engine at the start of a frame.
    void BeginFrame(double unscaledDelta);

private:
    const Clock& clock_;
    double start_;
    double time_ = 0, deltaTime_ = 0, realTime_ = 0, realDeltaTime_ = 0;
    double timeScale_ = 1;
    std::int64_t frameCount_ = 0;
};

}  // namespace engine
