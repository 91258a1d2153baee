// Small shared types of the scheduler: end causes, step results and the
// end notification.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Routine.h"

namespace orv {

class CoroutineInfo;

// Why a routine ended; passed to its notification.
enum class ENotifyCause : std::uint8_t { None = 0, Ok = 1, TimeOut = 2, Break = 3, Error = 4 };

// Result of one step of a routine.
enum class EExecuteState : std::uint8_t {
    Break = 0,     // no more steps
    Continue = 1,  // wait for `current`, then step again
    Error = 2,     // the step raised an error
    Pending = 3,   // the routine parked itself on the event in `current`
};

struct ExecuteResult {
    engine::YieldValue current;
    EExecuteState executeState = EExecuteState::Break;
};

// Called once when a routine ends. Errors it raises are logged and dropped.
using CoroutineNotify = std::function<void(CoroutineInfo& info, ENotifyCause cause)>;

}  // namespace orv
