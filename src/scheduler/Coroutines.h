// The frame scheduler for long native work (downloads, unpacking, asset
// loads). Routines are engine::Routine coroutines; each started routine gets
// a CoroutineInfo and one engine routine on the scheduler's component that
// steps it once per pass and waits, between steps, for whatever the routine
// handed back (next frame, seconds, end of frame, a condition, an
// AsyncOperation such as a web request; anything else is one frame).
//
// On top of the engine runner it adds nesting without new engine routines,
// an end notification with a cause, time-outs, stops (one, all, by sender),
// parking on a CoroutineEvent, and an optional per-frame time budget.
//
//     auto info = orv::Coroutines::Start(Download(url), [](orv::CoroutineInfo& i, orv::ENotifyCause c) {...});
//     co_yield info->coroutine().Operation();   // wait for it from another routine
//
// The scheduler is one component on a scene object named "Coroutines",
// made on first use; every operation is static. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "scheduler/CoroutineInfo.h"
#include "scheduler/CoroutineList.h"
#include "scheduler/CoroutineTypes.h"

namespace engine {
class Time;
}

namespace orv {

class CoroutineEvent;

class Coroutines final : public engine::Component {
public:
    static constexpr std::uint8_t MAX_DELAY_TIMES = 3;
    static constexpr int CAPACITY_DEFAULT_SIZE = CoroutineList::CAPACITY_DEFAULT_SIZE;
    static constexpr int CAPACITY_ADD_SIZE = CoroutineList::CAPACITY_ADD_SIZE;

    // Made by instance(); registers itself as the instance.
    Coroutines();
    ~Coroutines() override;

    // The scheduler; made with its scene object on first use. Needs a
    // running engine (throws std::logic_error otherwise).
    static Coroutines* instance();

    // Starts a routine. Its first step runs inside this call, so a routine
    // that ends at once is notified (and unlisted) before Start returns.
    // timeOut > 0: the routine ends with TimeOut at its first step after
    // that many seconds of engine time. sender: any object, for
    // StopCoroutine(sender); compared by identity.
    static std::shared_ptr<CoroutineInfo> Start(engine::Routine routine, CoroutineNotify notifyHandler,
                                                const void* sender, double timeOut);
    static std::shared_ptr<CoroutineInfo> Start(engine::Routine routine);
    static std::shared_ptr<CoroutineInfo> Start(engine::Routine routine, double timeOut);
    static std::shared_ptr<CoroutineInfo> Start(engine::Routine routine, CoroutineNotify notifyHandler);
    static std::shared_ptr<CoroutineInfo> Start(engine::Routine routine, CoroutineNotify notifyHandler,
                                                double timeOut);
    static std::shared_ptr<CoroutineInfo> Start(engine::Routine routine, CoroutineNotify notifyHandler,
                                                const void* sender);

    // info is still in the live list.
    static bool Exist(const CoroutineInfo* info);
    static bool Exist(const std::shared_ptr<CoroutineInfo>& info) { return Exist(info.get()); }
    static int coroutineCount();

    // Turns the per-frame budget on: in a frame longer than 1/fps, once
    // routine steps have used maxCost seconds of real time, the following
    // routines' steps are deferred (at most MAX_DELAY_TIMES frames in a row
    // each). fps <= 0 or maxCost <= 0 turns it off (the default).
    static void SetCostTimeLimit(float fps, float maxCost);

    // Asks every live routine (or those started with that sender) to end
    // with Break at its next step.
    static void StopCoroutine();
    static void StopCoroutine(const void* sender);

    // A starter for code that only knows engine routines (the packs
    // unpacker's RoutineStarter has this very type): starts the routine here.
    static std::function<void(engine::Routine)> Starter();

    // The draw used to spread deferred steps: an integer from 0 to 3.
    // Null restores the default random source.
    static void SetDelayRandom(std::function<int()> draw);

    // For test fixtures: drops the scheduler (its object is destroyed, its
    // routines are dropped without notification) and every setting.
    static void ResetForTests();

    // Frame figures: real time since start-up at the start of this frame,
    // the budget settings and this frame's budget state.
    float elapsedTime() const { return static_cast<float>(elapsedTime_); }
    float fpsGap() const { return fpsGap_; }
    float maxCost() const { return maxCost_; }
    bool executeAdj() const { return executeAdj_; }
    bool overTime() const { return overTime_; }
    const CoroutineList& coroutineList() const { return coroutineList_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class CoroutineEvent;
    friend class CoroutineInfo;

    // Starts a new engine routine for a parked routine.
    static void Resume(std::shared_ptr<CoroutineInfo> info);
    void Launch(const std::shared_ptr<CoroutineInfo>& info);
    // Starts the engine routine whose body is the info itself.
    engine::RoutineHandle StartDriven(const std::shared_ptr<CoroutineInfo>& info);
    // One pass over a routine: the checks, then one step. Returns false once
    // the routine has ended or parked; `wait` as for engine::RoutineDriver.
    bool Pass(CoroutineInfo& info, engine::YieldValue*& wait);
    // Acts on what a step said: go on (with `current` as the wait), park, or end.
    bool Conclude(CoroutineInfo& info, EExecuteState state, engine::YieldValue* current, engine::YieldValue*& wait);
    // True when this pass of the routine is deferred by the budget.
    bool Defer(CoroutineInfo& info);
    void End(CoroutineInfo& info, ENotifyCause cause);
    int DrawDelay();

    static Coroutines* m_Instance;

    CoroutineList coroutineList_;
    const engine::Time& time_;
    double elapsedTime_ = 0;
    float fpsGap_ = 0;
    float maxCost_ = 0;
    bool executeAdj_ = false;
    bool overTime_ = false;
};

}  // namespace orv
