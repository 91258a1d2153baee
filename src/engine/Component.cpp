/*
 * Turns changes of a component's switch, its object's activity or its destruction into lifecycle
 * callbacks. RefreshState compares the state that should hold with the kActive flag and calls back
 * only on a difference, so it can be called after any change. Routines are handed to the engine's
 * runner with the component as owner.
 */
#include "engine/Component.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/RoutineRunner.h"
#include "engine/Transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// Not overridden: leave the per-frame lists (see the header).
void Component::Update() { runFlags_ &= static_cast<std::uint8_t>(~kWantsUpdate); }
void Component::LateUpdate() { runFlags_ &= static_cast<std::uint8_t>(~kWantsLateUpdate); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshState();
}

namespace {
// Keeps an exception in one callback from leaving RefreshState half done.
template <typename F>
void Guarded(F&& call) {
    try {
        call();
    } catch (...) {
        Debug::LogCurrentException();
    }
}
}  // namespace

void Component::RefreshState() {
    if (!hasLifecycle_ || !gameObject_) return;
    bool objectActive = gameObject_->activeInHierarchy() && !IsDestroying() && !gameObject_->IsDestroying();
    if (objectActive && !awoken_) {
        // Set before the call, so a nested RefreshState cannot run Awake twice. enabled_ is not
        // looked at here: a disabled component on an active object still awakes.
        awoken_ = true;
        Guarded([this] { Awake(); });
        // Awake may have deactivated or destroyed the object, so the earlier answer is stale.
        objectActive = gameObject_->activeInHierarchy() && !IsDestroying() && !gameObject_->IsDestroying();
    }
    bool shouldRun = objectActive && enabled_ && awoken_;
    if (shouldRun == isActiveAndEnabled()) return;
    if (shouldRun) {
        // The flag changes before the callback, so a nested refresh sees the new state and does
        // not repeat OnEnable.
        runFlags_ |= kActive;
        Guarded([this] { OnEnable(); });
        // Disabling and enabling again before the first Start must not queue the component twice.
        if (!(runFlags_ & kStarted) && !startQueued_) {
            startQueued_ = true;
            gameObject_->engine_.QueueStart(this);
        }
    } else {
        runFlags_ &= static_cast<std::uint8_t>(~kActive);
        Guarded([this] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = gameObject_ ? &gameObject_->engine_ : Engine::Current();
    if (IsDestroying() || (gameObject_ && gameObject_->IsDestroying())) {
        Debug::LogWarning("StartRoutine: the component is being destroyed; the routine does not run");
        // An empty routine is started so that the caller still gets a handle from the runner.
        return engine->routines().Start(this, Routine());
    }
    return engine->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() {
    Engine* engine = gameObject_ ? &gameObject_->engine_ : Engine::Current();
    if (engine) engine->routines().StopAll(this);
}

}  // namespace engine
