// The framework's timer manager ("TimeManager"): callbacks that run every
// `interval` seconds of game time, a given number of times or for ever.
// Ticked by its own Update. Defined for scripts; the start-up does not make it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/Base.h"

namespace orv {

class TimerManager : public Manager {
public:
    using Callback = std::function<void()>;
    // repeat <= 0 repeats for ever. Returns an id for RemoveTimerEvent.
    std::uint64_t AddTimerEvent(double interval, int repeat, Callback callback);
    void RemoveTimerEvent(std::uint64_t id);
    void StopTimer() { running_ = false; }
    void ResumeTimer() { running_ = true; }
    std::size_t Count() const { return timers_.size(); }
    // Advances every timer by delta seconds (Update passes the frame time).
    void Tick(double delta);

protected:
    void Update() override;

private:
    struct Timer {
        std::uint64_t id;
        double interval, elapsed;
        int remaining;  // <= 0: for ever
        Callback callback;
    };
    std::vector<Timer> timers_;
    std::uint64_t nextId_ = 1;
    bool running_ = true;
};

}  // namespace orv
