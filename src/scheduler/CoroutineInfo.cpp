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

double CoroutineInfo::PendingTime() const { return ended_ ? 0.0 : EngineTime() - lastExecuteTime_; }

ExecuteResult CoroutineInfo::MoveNext(double now) {
    ExecuteResult result;
    engine::YieldValue* current = nullptr;
    result.executeState = Execute(now, current);
    if (current) result.current = std::move(*current);
    return result;
}

bool CoroutineInfo::Step(engine::YieldValue*& wait) { return scheduler_->Pass(*this, wait); }

EExecuteState CoroutineInfo::Execute(double now, engine::YieldValue*& current) {
    current = nullptr;
    lastExecuteTime_ = now;
    if (!currentEnumerator_.Valid()) {
        if (enumeratorStack_.empty()) return EExecuteState::Break;
        currentEnumerator_ = std::move(enumeratorStack_.back());
        enumeratorStack_.pop_back();
    }
    bool more = false;
    bool failed = true;
    try {
        more = currentEnumerator_.Step();
        failed = false;
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
    } catch (...) {
        errorMessage_ = "unknown error";
    }
    if (failed) {
        engine::Debug::LogError("Coroutine step failed: " + errorMessage_);
        currentEnumerator_.Reset();
        return EExecuteState::Error;
    }
    if (!more) {
        currentEnumerator_.Reset();
        // The outer routine resumes at the next step, one frame later.
        return enumeratorStack_.empty() ? EExecuteState::Break : EExecuteState::Continue;
    }
    engine::YieldValue& yielded = currentEnumerator_.Yielded();
    if (auto* nested = std::get_if<engine::Routine>(&yielded)) {
        // The nested routine takes its first step one frame later.
        engine::Routine child = std::move(*nested);
        enumeratorStack_.push_back(std::move(currentEnumerator_));
        currentEnumerator_ = std::move(child);
        return EExecuteState::Continue;
    }
    current = &yielded;
    if (auto* object = std::get_if<std::shared_ptr<engine::YieldObject>>(&yielded);
        object && dynamic_cast<CoroutineEvent*>(object->get()))
        return EExecuteState::Pending;
    return EExecuteState::Continue;
}

}  // namespace orv
