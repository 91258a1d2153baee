// One started routine: the caller's handle on it and the scheduler's record
// of it. Made only by Coroutines::Start; read-only for everyone else except
// Stop().
//
// The routine being stepped may hand back another routine; that one then
// runs to its end first (the outer one waits on `enumeratorStack`) and the
// outer one resumes one step, so one frame, after the nested one's last step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "engine/RoutineRunner.h"
#include "scheduler/CoroutineTypes.h"

namespace orv {

class CoroutineInfo;

// What a caller waits on. It reads as done once the routine has ended (with
// any cause); while the routine is parked on an event no engine routine
// steps it, yet waiters keep waiting.
//
//     co_yield info->coroutine().Operation();   // from the caller's own routine
class CoroutineHandle {
public:
    bool IsDone() const;
    // An operation for engine runners: done once the routine has ended.
    std::shared_ptr<engine::AsyncOperation> Operation() const;
    // The engine routine stepping the routine now; empty while parked.
    const engine::RoutineHandle& engineRoutine() const { return routine_; }
    bool parked() const;

private:
    friend class Coroutines;
    friend class CoroutineInfo;
    engine::RoutineHandle routine_;
    std::weak_ptr<const CoroutineInfo> info_;
};

class Coroutines;

// The info is also the body of its engine routine (a driver, not a second
// coroutine), so a step touches one record and one coroutine frame.
// The driver part comes first, so the runner's call needs no this-adjusting thunk.
class CoroutineInfo final : private engine::RoutineDriver,
                            public engine::AsyncOperation,
                            public std::enable_shared_from_this<CoroutineInfo> {
public:
    CoroutineInfo() = default;
    CoroutineInfo(const CoroutineInfo&) = delete;
    CoroutineInfo& operator=(const CoroutineInfo&) = delete;

    // Asks the routine to end with Break at its next step; no effect once ended.
    void Stop() {
        if (ended_) return;
        stopped_ = true;
        coroutine_.routine_.Refresh();  // its next step goes through the checks
    }

    // AsyncOperation: done once the routine has ended.
    bool IsDone() const override { return ended_; }

    const CoroutineHandle& coroutine() const { return coroutine_; }
    const void* sender() const { return sender_; }
    const std::string& errorMessage() const { return errorMessage_; }
    double startTime() const { return startTime_; }
    double timeout() const { return timeout_; }
    double lastExecuteTime() const;
    bool stopped() const { return stopped_; }
    bool ended() const { return ended_; }
    std::uint8_t delay() const { return delay_; }
    int index() const { return index_; }
    bool hasNotifyHandler() const { return static_cast<bool>(notifyHandler_); }
    // Outer routines waiting for a nested one.
    std::size_t stackDepth() const { return enumeratorStack_.size(); }

    // Engine time (seconds) since the start, and since the last step; 0 once ended.
    double elapsedTime() const;
    double PendingTime() const;
    bool IsRunning() const { return !ended_ && index_ >= 0; }

    // One step: advances the current routine and says what to do next.
    // Errors are caught here (logged, kept in errorMessage). `now` is the
    // engine time.
    ExecuteResult MoveNext(double now);

private:
    friend class Coroutines;
    friend class CoroutineList;
    friend class CoroutineEvent;

    // MoveNext without moving the value: `current` points at the value the
    // routine handed back (null for nothing), valid until the next step.
    EExecuteState Execute(double now, engine::YieldValue*& current);
    // Steps the current routine; false (logged, kept in errorMessage) when it threw.
    bool StepCurrent(bool& more);
    // What the step that just ran asks for, when it is not "one frame".
    EExecuteState AfterStep(bool more, engine::YieldValue*& current);
    [[gnu::cold]] void KeepError(std::exception_ptr error);
    // One pass of the scheduler over this routine, for the engine runner.
    bool Step(engine::YieldValue*& wait) override;
    // While nothing needs checking (no stop, time-out or budget), the engine
    // runner resumes the current routine itself; lastExecuteTime is then
    // read from its passes.
    engine::Routine* Direct(std::uint64_t pass) override;
    bool AfterDirect(engine::YieldValue*& wait) override;
    // The time of the latest step the runner made itself; countLatest: the
    // latest pass counts once it has reached the routine.
    double DirectStepTime(bool countLatest) const;

    // The fields read at every step come first, in one cache line.
    engine::Routine currentEnumerator_;
    double timeout_ = 0;
    double lastExecuteTime_ = 0;
    bool stopped_ = false;
    bool ended_ = false;
    std::uint8_t delay_ = 0;
    int index_ = -1;
    Coroutines* scheduler_ = nullptr;  // the one whose passes step this routine
    bool direct_ = false;              // stepped by the engine runner itself since pass directSince_
    std::uint64_t directSince_ = 0;
    std::vector<engine::Routine> enumeratorStack_;
    CoroutineNotify notifyHandler_;
    double startTime_ = 0;
    CoroutineHandle coroutine_;
    const void* sender_ = nullptr;
    std::string errorMessage_;
};

}  // namespace orv
