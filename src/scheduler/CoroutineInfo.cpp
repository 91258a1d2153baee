/*
 * Answers whether a routine is done or parked and how long ago it started or last stepped. The
 * handle holds its record weakly, so a record that is gone reads as done, and Operation then hands
 * back an operation that is already done. Times come from the engine clock, or are 0 without an
 * engine.
 */
#include "scheduler/CoroutineInfo.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/Engine.h"
#include "scheduler/CoroutineEvent.h"
#include "scheduler/Coroutines.h"

namespace orv {

namespace {

double EngineTime() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->time().time() : 0.0;
}

struct AlreadyDone final : engine::AsyncOperation {
    bool IsDone() const override { return true; }
};

}  // namespace

bool CoroutineHandle::IsDone() const {
    auto info = info_.lock();
    return !info || info->ended();
}

bool CoroutineHandle::parked() const {
    auto info = info_.lock();
    return info && !info->ended() && !routine_.IsRunning();
}

std::shared_ptr<engine::AsyncOperation> CoroutineHandle::Operation() const {
    if (auto info = info_.lock()) return std::const_pointer_cast<CoroutineInfo>(info);
    return std::make_shared<AlreadyDone>();
}

double CoroutineInfo::elapsedTime() const { return ended_ ? 0.0 : EngineTime() - startTime_; }

double CoroutineInfo::PendingTime() const { return ended_ ? 0.0 : EngineTime() - lastExecuteTime(); }

double CoroutineInfo::lastExecuteTime() const { return direct_ ? DirectStepTime(true) : lastExecuteTime_; }

// While direct, the routine is stepped by every runner pass after
// directSince_ that reaches it, and by nothing else.
double CoroutineInfo::DirectStepTime(bool countLatest) const {
    // With directSince_ 10, pass 11 gives its own time once it has reached the routine; until then
    // the stored time stands. In pass 12, before the routine's turn, the answer is the time of
    // pass 11.
    const engine::RoutineHandle::Pass pass = coroutine_.engineRoutine().LatestPass();
    if (countLatest && pass.number > directSince_ && pass.reached) return pass.time;
    if (pass.number > directSince_ + 1) return pass.previousTime;
    return lastExecuteTime_;
}

}  // namespace orv
