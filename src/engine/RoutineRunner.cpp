#include "engine/RoutineRunner.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Time.h"

namespace engine {

namespace detail {

enum class Wait : unsigned char { Frame, EndOfFrame, Seconds, Realtime, Until, Operation };

struct RoutineState final : AsyncOperation {
    Routine main;                // the started routine
    std::vector<Routine> nested; // routines it waits on, innermost last
    Routine& Current() { return nested.empty() ? main : nested.back(); }
    Wait wait = Wait::Frame;
    bool finished = false;
    bool running = false;
    double until = 0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;

    bool IsDone() const override { return finished; }
};

}  // namespace detail

using detail::RoutineState;
using detail::Wait;

bool RoutineHandle::IsDone() const { return !state_ || state_->finished; }

void RoutineHandle::Stop() const {
    if (!state_ || state_->finished) return;
    state_->finished = true;
    if (!state_->running) {
        state_->nested.clear();
        state_->main.Reset();
    }  // a running frame is freed when its step returns
}

std::shared_ptr<AsyncOperation> RoutineHandle::Operation() const {
    if (state_) return state_;
    struct Done final : AsyncOperation {
        bool IsDone() const override { return true; }
    };
    return std::make_shared<Done>();
}

RoutineRunner::~RoutineRunner() { StopEverything(); }

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    if (!routine.Valid()) {
        state->finished = true;
        return RoutineHandle(state);
    }
    state->main = std::move(routine);
    if (owner) {
        auto& list = byOwner_[owner];
        std::erase_if(list, [](const auto& w) { return w.expired(); });
        list.push_back(state);
    }
    if (Advance(*state)) Enqueue(state);
    return RoutineHandle(state);
}

void RoutineRunner::Stop(const RoutineHandle& handle) { handle.Stop(); }

void RoutineRunner::StopAll(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    auto list = std::move(it->second);
    byOwner_.erase(it);
    for (auto& weak : list)
        if (auto state = weak.lock()) RoutineHandle(state).Stop();
}

void RoutineRunner::StopEverything() {
    for (auto* list : {&frame_, &endOfFrame_})
        for (auto& state : *list) RoutineHandle(state).Stop();
    frame_.clear();
    endOfFrame_.clear();
    byOwner_.clear();
}

std::size_t RoutineRunner::Count() const {
    auto live = [](const StatePtr& s) { return !s->finished; };
    return static_cast<std::size_t>(std::count_if(frame_.begin(), frame_.end(), live) +
                                    std::count_if(endOfFrame_.begin(), endOfFrame_.end(), live));
}

void RoutineRunner::Finish(RoutineState& state) {
    state.finished = true;
    state.nested.clear();
    state.main.Reset();
    state.condition = nullptr;
    state.operation.reset();
}

void RoutineRunner::Enqueue(StatePtr state) {
    (state->wait == Wait::EndOfFrame ? endOfFrame_ : frame_).push_back(std::move(state));
}

bool RoutineRunner::Advance(RoutineState& state) {
    state.running = true;
    for (;;) {
        bool more;
        try {
            more = state.Current().Step();
        } catch (...) {
            Debug::LogCurrentException();
            state.running = false;
            Finish(state);
            return false;
        }
        if (state.finished) {  // stopped from inside its own step
            state.running = false;
            Finish(state);
            return false;
        }
        if (!more) {
            if (!state.nested.empty()) {
                state.nested.pop_back();
            } else {
                state.running = false;
                Finish(state);
                return false;
            }
            continue;  // the outer routine goes on at once
        }
        YieldValue& y = state.Current().Yielded();
        switch (y.index()) {
            case 0:  // nothing
            case 1:  // NextFrame
            case 8:  // custom YieldObject: one frame
                state.wait = Wait::Frame;
                break;
            case 2: state.wait = Wait::EndOfFrame; break;
            case 3:
                state.wait = Wait::Seconds;
                state.until = time_.time() + std::get<WaitForSeconds>(y).seconds;
                break;
            case 4:
                state.wait = Wait::Realtime;
                state.until = time_.realtimeSinceStartup() + std::get<WaitForSecondsRealtime>(y).seconds;
                break;
            case 5:
                state.wait = Wait::Until;
                state.condition = std::move(std::get<WaitUntil>(y).condition);
                break;
            case 6:
                state.operation = std::move(std::get<std::shared_ptr<AsyncOperation>>(y));
                state.wait = state.operation ? Wait::Operation : Wait::Frame;
                break;
            case 7: {
                Routine child = std::move(std::get<Routine>(y));
                if (child.Valid()) state.nested.push_back(std::move(child));
                continue;  // the nested routine's first step runs now
            }
        }
        state.running = false;
        return true;
    }
}

// A small tolerance so that a wait of 1 s over ten 0.1 s frames ends on the
// tenth frame despite rounding.
constexpr double kTimeSlack = 1e-6;

bool RoutineRunner::Ready(RoutineState& state) {
    switch (state.wait) {
        case Wait::Frame: return true;
        case Wait::EndOfFrame: return true;
        case Wait::Seconds: return time_.time() + kTimeSlack >= state.until;
        case Wait::Realtime: return time_.realtimeSinceStartup() + kTimeSlack >= state.until;
        case Wait::Operation: return state.operation->IsDone();
        case Wait::Until:
            try {
                return !state.condition || state.condition();
            } catch (...) {
                Debug::LogCurrentException();
                Finish(state);
                return false;
            }
    }
    return true;
}

void RoutineRunner::StepNextFrame() {
    // Stepped in place; routines started meanwhile are appended and wait for
    // the next frame. Order is kept.
    std::size_t count = frame_.size();
    std::size_t write = 0;
    for (std::size_t read = 0; read < count; ++read) {
        RoutineState& state = *frame_[read];
        bool keep;
        if (state.finished) {
            keep = false;
        } else if (!Ready(state)) {
            keep = !state.finished;
        } else {
            if (state.wait == Wait::Operation) state.operation.reset();
            state.condition = nullptr;
            keep = Advance(state);
            if (keep && state.wait == Wait::EndOfFrame) {
                endOfFrame_.push_back(std::move(frame_[read]));
                keep = false;
            }
        }
        if (keep) {
            if (write != read) frame_[write] = std::move(frame_[read]);
            ++write;
        } else if (frame_[read]) {
            frame_[read].reset();
        }
    }
    if (write != count) {
        std::move(frame_.begin() + static_cast<std::ptrdiff_t>(count), frame_.end(),
                  frame_.begin() + static_cast<std::ptrdiff_t>(write));
        frame_.resize(frame_.size() - (count - write));
    }
}

void RoutineRunner::StepEndOfFrame() {
    std::vector<StatePtr> batch;
    batch.swap(endOfFrame_);
    for (auto& state : batch) {
        if (state->finished) continue;
        if (Advance(*state)) Enqueue(std::move(state));
    }
}

}  // namespace engine
