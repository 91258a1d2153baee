// The caller's handle on a started routine: ask whether it has ended, stop
// it, or wait on it from another routine (co_yield handle.Operation()).
#pragma once

#include <memory>

#include "engine/Routine.h"

namespace engine {

namespace detail {
struct RoutineState;
}

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}

    // True once the routine returned, threw, was stopped, or lost its owner.
    // An empty handle is done.
    bool IsDone() const;
    // True while the routine is stepped (not done).
    bool IsRunning() const { return !IsDone(); }
    // Ends the routine; it runs no further step. No effect once done.
    void Stop() const;
    // An operation that completes when the routine is done, for waiting on it.
    std::shared_ptr<AsyncOperation> Operation() const;

    bool Valid() const { return state_ != nullptr; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }

private:
    friend class RoutineRunner;
    std::shared_ptr<detail::RoutineState> state_;
};

}  // namespace engine
