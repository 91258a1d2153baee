/*
 * Counts frame time per timer and runs callbacks that fall due. Removal only clears a callback;
 * the entry itself is erased at the end of a running tick, which keeps indices valid meanwhile.
 */
#include "framework/TimerManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Time.h"

namespace orv {

std::uint64_t TimerManager::AddTimerEvent(double interval, int repeat, Callback callback) {
    const std::uint64_t id = nextId_++;
    timers_.push_back(Timer{id, interval > 0 ? interval : 0, 0, repeat, std::move(callback)});
    return id;
}

void TimerManager::RemoveTimerEvent(std::uint64_t id) {
    for (auto& timer : timers_)
        if (timer.id == id) timer.callback = nullptr;  // dropped after the tick
}

void TimerManager::Update() {
    if (engine::Engine* e = engine::Engine::Current()) Tick(e->time().deltaTime());
}

void TimerManager::Tick(double delta) {
    if (!running_) return;
    // Callbacks may add timers: walk by index over the timers present now.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!timers_[i].callback) continue;
        timers_[i].elapsed += delta;
        if (timers_[i].elapsed < timers_[i].interval) continue;
        // Overshoot is dropped: with interval 1 and delta 0.4, the third tick reaches 1.2, fires
        // and restarts from 0.
        timers_[i].elapsed = 0;
        // Run from a copy, since the callback may add timers and reallocate the vector, or remove
        // its own timer.
        Callback callback = timers_[i].callback;
        if (timers_[i].remaining > 0 && --timers_[i].remaining == 0) timers_[i].callback = nullptr;
        callback();
    }
    std::erase_if(timers_, [](const Timer& t) { return !t.callback; });
}

}  // namespace orv
