// An event that routines park on: a routine that hands back
//     co_yield someEvent;            // std::shared_ptr<CoroutineEvent>
// leaves the engine's runner, stays listed and silent, and resumes (a new
// engine routine, its first pass at once) when some code continues the
// event. Parked routines resume in parking order. A stop asked for while
// parked ends the routine with Break as soon as it is continued.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "engine/Routine.h"

namespace orv {

class CoroutineInfo;

class CoroutineEvent final : public engine::YieldObject {
public:
    // Resumes the routine parked first, if any.
    void Continue();
    // Resumes up to count routines among those parked at the call.
    void Continue(std::size_t count);
    // Resumes every routine parked at the call (not those that park again
    // on this event while being resumed).
    void ContinueAll();
    // Forgets the parked routines without resuming or notifying them; they
    // stay listed in the scheduler.
    void Clear() { parked_.clear(); }

    std::size_t parkedCount() const { return parked_.size(); }

private:
    friend class Coroutines;
    void Park(std::shared_ptr<CoroutineInfo> info) { parked_.push_back(std::move(info)); }

    std::deque<std::shared_ptr<CoroutineInfo>> parked_;
};

}  // namespace orv
