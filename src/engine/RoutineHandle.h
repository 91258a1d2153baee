// The caller's handle on a started routine: ask whether it has ended, stop
// it, or wait on it from another routine (co_yield handle.Operation()).
//
// A handle names a slot of its runner's routine table and the slot's
// generation at the start; the generation moves on when the routine ends,
// so a handle kept after its slot has been reused still reads done. The
// table outlives the runner while handles refer to it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Routine.h"

namespace engine {

namespace detail {
struct RoutineTable;
}

class RoutineHandle {
public:
    RoutineHandle() = default;

    // True once the routine returned, threw, was stopped, or lost its owner.
    // An empty handle is done.
    bool IsDone() const;
    // True while the routine is stepped (not done).
    bool IsRunning() const { return !IsDone(); }
    // Ends the routine; it runs no further step. No effect once done.
    void Stop() const;
    // An operation that completes when the routine is done, for waiting on it.
    std::shared_ptr<AsyncOperation> Operation() const;

    // For drivers (see RoutineDriver::Direct): the runner looks at the
    // driver again before the routine's next step.
    void Refresh() const;

    // The runner's latest next-frame pass: its number (passes started so
    // far), the engine time at it and at the pass before, and whether it has
    // stepped (or is stepping) this routine.
    struct Pass {
        std::uint64_t number = 0;
        double time = 0;
        double previousTime = 0;
        bool reached = false;
    };
    Pass LatestPass() const;

    bool Valid() const { return table_ != nullptr; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return a.table_ == b.table_ && a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

private:
    friend class RoutineRunner;
    RoutineHandle(std::shared_ptr<detail::RoutineTable> table, std::uint32_t slot, std::uint32_t generation)
        : table_(std::move(table)), slot_(slot), generation_(generation) {}

    std::shared_ptr<detail::RoutineTable> table_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
