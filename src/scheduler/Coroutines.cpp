/*
 * Runs each started routine from its first step to its end, on behalf of the engine's runner.
 * Start lists the record and launches it; from then on the runner calls Step, or resumes the
 * routine itself after Direct and reports through AfterDirect. Step takes a short path when
 * nothing needs checking and otherwise goes through Pass, which tests stop, time-out and budget
 * before Execute. Both paths meet in Conclude, which keeps the routine waiting, parks it on an
 * event or calls End. Update must run before a frame's routines, since it resets the budget state
 * they share.
 */
#include "scheduler/Coroutines.h"

#include <exception>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"
#include "engine/Time.h"
#include "scheduler/CoroutineEvent.h"

namespace orv {

Coroutines* Coroutines::m_Instance = nullptr;

namespace {

std::function<int()>& DelayRandom() {
    static std::function<int()> draw;
    return draw;
}

const engine::Time& CurrentTime() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) throw std::logic_error("Coroutines needs a running engine");
    return e->time();
}

}  // namespace

// The clock is fetched before the body runs, so without an engine the constructor throws and
// m_Instance stays untouched.
Coroutines::Coroutines() : time_(CurrentTime()) {
    m_Instance = this;
    elapsedTime_ = time_.realTimeSinceStart();
}

Coroutines::~Coroutines() {
    // The pointer may already be null or name a newer scheduler, for instance after ResetForTests,
    // and then it must be left alone.
    if (m_Instance == this) m_Instance = nullptr;
    coroutineList_.Clear();
}

Coroutines* Coroutines::instance() {
    if (m_Instance) return m_Instance;
    engine::Engine* e = engine::Engine::Current();
    if (!e) throw std::logic_error("Coroutines needs a running engine");
    engine::GameObject* object = engine::GameObject::Create("Coroutines");
    e->KeepAcrossSceneLoads(object);
    // The component's constructor sets m_Instance, which is what the next line returns.
    object->AddComponent<Coroutines>();
    return m_Instance;
}

void Coroutines::Update() {
    elapsedTime_ = time_.realTimeSinceStart();
    overTime_ = false;
    // With a limit of 30 fps the gap is about 0.033 s: a frame that took 0.050 s turns the budget
    // on for this frame, one of 0.020 s does not. A gap of 0 means no limit is set.
    executeAdj_ = fpsGap_ > 0 && time_.realDeltaTime() > fpsGap_;
}

void Coroutines::OnDestroy() {
    if (m_Instance == this) m_Instance = nullptr;
    coroutineList_.Clear();
}

std::shared_ptr<CoroutineInfo> Coroutines::Start(engine::Routine routine, CoroutineNotify notifyHandler,
                                                 const void* sender, double timeOut) {
    Coroutines* self = instance();
    auto info = std::make_shared<CoroutineInfo>();
    const double now = self->time_.time();
    info->currentEnumerator_ = std::move(routine);
    info->sender_ = sender;
    info->notifyHandler_ = std::move(notifyHandler);
    info->startTime_ = now;
    info->lastExecuteTime_ = now;
    // Stored as a point in engine time, with 0 for none. Started at 12 with a timeOut of 5, the
    // routine gets 17; a pass at exactly 17 still steps it, the first one later ends it.
    info->timeout_ = timeOut > 0 ? now + timeOut : 0;
    // A weak reference: the handle is a member of the info, so a strong one would keep the info
    // alive forever.
    info->coroutine_.info_ = info;
    // Must come before Launch, which runs the first step. A routine that ends in that step is
    // unlisted by End, and would stay listed for good if it were added afterwards.
    self->coroutineList_.Add(info);
    self->Launch(info);
    return info;
}

std::shared_ptr<CoroutineInfo> Coroutines::Start(engine::Routine routine) {
    return Start(std::move(routine), nullptr, nullptr, 0);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(engine::Routine routine, double timeOut) {
    return Start(std::move(routine), nullptr, nullptr, timeOut);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(engine::Routine routine, CoroutineNotify notifyHandler) {
    return Start(std::move(routine), std::move(notifyHandler), nullptr, 0);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(engine::Routine routine, CoroutineNotify notifyHandler,
                                                 double timeOut) {
    return Start(std::move(routine), std::move(notifyHandler), nullptr, timeOut);
}
std::shared_ptr<CoroutineInfo> Coroutines::Start(engine::Routine routine, CoroutineNotify notifyHandler,
                                                 const void* sender) {
    return Start(std::move(routine), std::move(notifyHandler), sender, 0);
}

void Coroutines::Launch(const std::shared_ptr<CoroutineInfo>& info) {
    info->scheduler_ = this;
    engine::RoutineHandle handle = StartDriven(info);
    // The first pass has run: a routine that ended or parked in it keeps no
    // engine routine.
    if (!handle.IsDone()) info->coroutine_.routine_ = std::move(handle);
}

engine::RoutineHandle Coroutines::StartDriven(const std::shared_ptr<CoroutineInfo>& info) {
    engine::RoutineRunner& runner = engine::Engine::Current()->routines();
    if (IsDestroying() || gameObject()->IsDestroying()) {
        engine::Debug::LogWarning("StartRoutine: the component is being destroyed; the routine does not run");
        return runner.Start(this, engine::Routine());
    }
    // Aliasing: the runner holds the info alive through its driver part.
    return runner.Start(this, std::shared_ptr<engine::RoutineDriver>(info, static_cast<engine::RoutineDriver*>(info.get())));
}

void Coroutines::Resume(std::shared_ptr<CoroutineInfo> info) {
    // An event owns its parked infos, so one can outlive its place in the scheduler, for example
    // after the list was cleared. Such an info is dropped here without a step or a notification.
    if (!info || info->ended_ || !m_Instance || !m_Instance->coroutineList_.Exist(info.get())) return;
    m_Instance->Launch(info);
}

bool Coroutines::Exist(const CoroutineInfo* info) {
    return m_Instance && m_Instance->coroutineList_.Exist(info);
}

int Coroutines::coroutineCount() { return m_Instance ? m_Instance->coroutineList_.count() : 0; }

void Coroutines::SetCostTimeLimit(float fps, float maxCost) {
    Coroutines* self = instance();
    // Routines go through the checked pass while a budget is set, and the
    // engine runner may resume them itself again once it is off.
    for (int i = 0; i < self->coroutineList_.count(); ++i) self->coroutineList_[i]->coroutine_.routine_.Refresh();
    if (fps <= 0 || maxCost <= 0) {
        self->fpsGap_ = 0;
        self->maxCost_ = 0;
        self->executeAdj_ = false;
        return;
    }
    self->fpsGap_ = 1.0f / fps;
    self->maxCost_ = maxCost;
}

void Coroutines::StopCoroutine() {
    if (!m_Instance) return;
    const CoroutineList& list = m_Instance->coroutineList_;
    // Stop only marks the routine and leaves the ending to its next pass, so entries do not change
    // places under this loop. A parked routine has no pass until its event is continued.
    for (int i = 0; i < list.count(); ++i) list[i]->Stop();
}

void Coroutines::StopCoroutine(const void* sender) {
    if (!m_Instance) return;
    const CoroutineList& list = m_Instance->coroutineList_;
    for (int i = 0; i < list.count(); ++i)
        if (list[i]->sender_ == sender) list[i]->Stop();
}

std::function<void(engine::Routine)> Coroutines::Starter() {
    // The info is not handed out, so code using the starter can neither stop a single routine nor
    // wait for it.
    return [](engine::Routine routine) { Start(std::move(routine)); };
}

void Coroutines::SetDelayRandom(std::function<int()> draw) { DelayRandom() = std::move(draw); }

int Coroutines::DrawDelay() {
    if (const auto& draw = DelayRandom()) return draw();
    static std::minstd_rand generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 3)(generator);
}

void Coroutines::ResetForTests() {
    SetDelayRandom(nullptr);
    // Cleared first, so that anything run by the teardown below finds no scheduler, and the
    // destructor leaves a later instance alone.
    Coroutines* self = std::exchange(m_Instance, nullptr);
    if (!self) return;
    self->StopAllRoutines();
    self->coroutineList_.Clear();
    engine::Object::Destroy(self->gameObject());
}

// Defined here, with the pass, so that a step is one call from the runner.
void CoroutineInfo::KeepError(std::exception_ptr error) {
    // Rethrowing is how the type of a stored exception is recovered; only a std::exception has a
    // text to keep.
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
    } catch (...) {
        errorMessage_ = "unknown error";
    }
    engine::Debug::LogError("Coroutine step failed: " + errorMessage_);
    currentEnumerator_.Reset();
}

inline bool CoroutineInfo::StepCurrent(bool& more) {
    try {
        more = currentEnumerator_.Step();
        return true;
    } catch (...) {
        KeepError(std::current_exception());
        return false;
    }
}

EExecuteState CoroutineInfo::AfterStep(bool more, engine::YieldValue*& current) {
    // A finished nested routine leaves currentEnumerator_ empty and the outer one on the stack;
    // Execute takes it back at the next step. With an empty stack the whole routine is over.
    if (!more) {
        currentEnumerator_.Reset();
        // The outer routine resumes at the next step, one frame later.
        return enumeratorStack_.empty() ? EExecuteState::Break : EExecuteState::Continue;
    }
    // The common yield, "one frame", is read from the routine's flag: no value is made for it.
    if (currentEnumerator_.YieldedNextFrame()) return EExecuteState::Continue;
    engine::YieldValue& yielded = currentEnumerator_.Yielded();
    // The child lives inside the outer routine's promise, so it is moved to a local before the
    // outer routine goes onto the stack and its place is taken.
    if (auto* nested = std::get_if<engine::Routine>(&yielded)) {
        // The nested routine takes its first step one frame later.
        engine::Routine child = std::move(*nested);
        enumeratorStack_.push_back(std::move(currentEnumerator_));
        currentEnumerator_ = std::move(child);
        return EExecuteState::Continue;
    }
    current = &yielded;
    // Only a CoroutineEvent parks the routine. Other yield objects are passed on as an ordinary
    // wait.
    if (auto* object = std::get_if<std::shared_ptr<engine::YieldObject>>(&yielded);
        object && dynamic_cast<CoroutineEvent*>(object->get()))
        return EExecuteState::Pending;
    return EExecuteState::Continue;
}

EExecuteState CoroutineInfo::Execute(double now, engine::YieldValue*& current) {
    current = nullptr;
    if (direct_) {  // stepped from outside a pass (MoveNext): the runner must not resume the old routine
        direct_ = false;
        coroutine_.routine_.Refresh();
    }
    lastExecuteTime_ = now;
    // Reached empty after a nested routine ended, or when Start was given an empty routine. The
    // latter has nothing on the stack and so ends with Ok without a step.
    if (!currentEnumerator_.Valid()) {
        if (enumeratorStack_.empty()) return EExecuteState::Break;
        currentEnumerator_ = std::move(enumeratorStack_.back());
        enumeratorStack_.pop_back();
    }
    bool more = false;
    if (!StepCurrent(more)) return EExecuteState::Error;
    return AfterStep(more, current);
}

bool Coroutines::Defer(CoroutineInfo& info) {
    // The cost is real time since Update, not the sum of the steps. With maxCost_ 0.010 and Update
    // at 5.000, the mark is passed after 5.010, and overTime_ then holds until the next Update.
    if (executeAdj_ && !overTime_ && time_.realTimeSinceStart() - elapsedTime_ > maxCost_) overTime_ = true;
    if (!overTime_) return false;
    if (info.delay_ >= MAX_DELAY_TIMES) {
        info.delay_ = 0;
        return false;
    }
    // The first late pass always defers. At delay_ 1 a default draw of 2 or 3 defers again, at 2
    // only a 3 does, and at 3 the test above lets the step run and starts over from 0. The draws
    // keep deferred routines from all coming back in the same frame.
    if (info.delay_ == 0) {
        info.delay_ = 1;
        return true;
    }
    if (DrawDelay() > info.delay_) {
        ++info.delay_;
        return true;
    }
    return false;
}

bool Coroutines::Pass(CoroutineInfo& info, engine::YieldValue*& wait) {
    wait = nullptr;
    // A stop wins over a time-out that is due as well, and both come before Defer, so an ending is
    // not put off by the budget.
    if (info.stopped_) {
        End(info, ENotifyCause::Break);  // the cause held from the first pass
        return false;
    }
    const double now = time_.time();
    if (info.timeout_ > 0 && now > info.timeout_) {
        End(info, ENotifyCause::TimeOut);
        return false;
    }
    if ((executeAdj_ || overTime_) && Defer(info)) return true;  // one frame
    engine::YieldValue* current = nullptr;
    return Conclude(info, info.Execute(now, current), current, wait);
}

bool Coroutines::Conclude(CoroutineInfo& info, EExecuteState state, engine::YieldValue* current,
                          engine::YieldValue*& wait) {
    switch (state) {
        case EExecuteState::Continue:
            // The value stays in the routine's promise until its next step.
            wait = current;
            return true;
        case EExecuteState::Pending: {
            // The static cast relies on AfterStep, which reports Pending only after a dynamic_cast
            // to CoroutineEvent succeeded. The event is moved to a local, which keeps it alive
            // through Park. Returning false ends the engine routine, while the info stays listed
            // and keeps its frame for Resume.
            auto event = std::static_pointer_cast<CoroutineEvent>(
                std::get<std::shared_ptr<engine::YieldObject>>(std::move(*current)));
            info.coroutine_.routine_ = {};
            event->Park(info.shared_from_this());
            return false;
        }
        case EExecuteState::Break: End(info, ENotifyCause::Ok); return false;
        case EExecuteState::Error: End(info, ENotifyCause::Error); return false;
    }
    return false;
}

bool CoroutineInfo::Step(engine::YieldValue*& wait) {
    Coroutines& scheduler = *scheduler_;
    if (direct_) [[unlikely]] {  // called back to the checked pass (a stop, the budget): its turn in this pass
        lastExecuteTime_ = DirectStepTime(false);
        direct_ = false;
    }
    // An empty currentEnumerator_ also leaves the short path, because only Execute takes the outer
    // routine back from the stack.
    const double now = scheduler.time_.time();
    // The common pass: nothing to check, and a routine that waits one frame again.
    const bool plain = !stopped_ && !(timeout_ > 0 && now > timeout_) && !scheduler.executeAdj_ &&
                       !scheduler.overTime_ && currentEnumerator_.Valid();
    if (!plain) [[unlikely]]
        return scheduler.Pass(*this, wait);
    wait = nullptr;
    lastExecuteTime_ = now;
    bool more = false;
    if (!StepCurrent(more)) [[unlikely]]
        return scheduler.Conclude(*this, EExecuteState::Error, nullptr, wait);
    if (more && currentEnumerator_.YieldedNextFrame()) [[likely]]
        return true;
    engine::YieldValue* current = nullptr;
    const EExecuteState state = AfterStep(more, current);
    return scheduler.Conclude(*this, state, current, wait);
}

// Tests fpsGap_ rather than executeAdj_: the latter can change with each Update, while a routine
// handed to the runner no longer passes the budget check. A routine with a time-out is never
// handed over, since its deadline must be compared at every step. Null sends the runner back to
// Step.
engine::Routine* CoroutineInfo::Direct(std::uint64_t pass) {
    direct_ = !stopped_ && !ended_ && timeout_ <= 0 && scheduler_->fpsGap_ <= 0 && currentEnumerator_.Valid();
    directSince_ = pass;
    return direct_ ? &currentEnumerator_ : nullptr;
}

// The plain pass of Step after the runner resumed the current routine.
bool CoroutineInfo::AfterDirect(engine::YieldValue*& wait) {
    Coroutines& scheduler = *scheduler_;
    direct_ = false;
    wait = nullptr;
    lastExecuteTime_ = scheduler.time_.time();
    bool more = false;
    try {
        // Reads the outcome of the resume the runner has already made; calling Step here would
        // advance the routine twice. An error from that resume surfaces here and ends the routine
        // as in Step.
        more = currentEnumerator_.Stepped();
    } catch (...) {
        KeepError(std::current_exception());
        return scheduler.Conclude(*this, EExecuteState::Error, nullptr, wait);
    }
    if (more && currentEnumerator_.YieldedNextFrame()) return true;
    engine::YieldValue* current = nullptr;
    const EExecuteState state = AfterStep(more, current);
    return scheduler.Conclude(*this, state, current, wait);
}

// Only steps and reports: it neither parks nor calls End, so acting on the state is left to the
// caller, and stop, time-out and budget are not looked at.
ExecuteResult CoroutineInfo::MoveNext(double now) {
    ExecuteResult result;
    engine::YieldValue* current = nullptr;
    result.executeState = Execute(now, current);
    // The value is moved out of the routine's promise, so the result stays valid after the next
    // step. The one-frame yield exists only as a flag and gets its value made here.
    if (current) result.current = std::move(*current);
    else if (result.executeState == EExecuteState::Continue && currentEnumerator_.Valid() &&
             currentEnumerator_.YieldedNextFrame())
        result.current = engine::NextFrame{};
    return result;
}

void Coroutines::End(CoroutineInfo& info, ENotifyCause cause) {
    if (info.ended_) return;
    // Set before the handler runs, so a Stop from inside it has no effect and a second End returns
    // at once. The routine is still listed during the call, and Exist is true for it.
    info.ended_ = true;
    if (info.notifyHandler_) {
        try {
            info.notifyHandler_(info, cause);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Coroutine notify failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("Coroutine notify failed: unknown error");
        }
    }
    // May drop the list's reference while info is still used below; during a pass the runner's own
    // pointer from StartDriven keeps it alive.
    coroutineList_.Remove(info);
    // Frees the routines' frames (and what they hold) now rather than with the info.
    info.currentEnumerator_.Reset();
    info.enumeratorStack_.clear();
    // A handler that captured a shared pointer to this info would otherwise form a cycle and
    // neither would be freed.
    info.notifyHandler_ = nullptr;
}

}  // namespace orv
