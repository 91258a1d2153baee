/*
 * Implements the timing, loops, callbacks and playback control that all tweens share. The controls
 * lead to GotoFull, which turns a position into a loop and a time within it, has the subclass
 * apply that through ApplyAt, and runs the callbacks. For tweeners it ends in PreparePlainSteps,
 * which works out how far the manager may step without this arithmetic. The manager can then hold
 * the position in a lane, so code here calls DropPlain before it changes state that the lane
 * copies.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/Debug.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween::~Tween() = default;

void Tween::DropLane() {
    auto& lane = manager_.lanes_[static_cast<std::size_t>(laneIndex_)];
    position_ = lane.position;
    lane.write = TweenManager::PlainLane::Write::None;
}

// While the tween is copied, position_ is out of date and the lane has the current value.
float Tween::Position() const {
    return plainState_ == kPlainCopied ? manager_.lanes_[static_cast<std::size_t>(laneIndex_)].position : position_;
}

Tween* Tween::SetEase(Ease ease) {
    DropPlain();
    // Unset is resolved here, so a later change of the manager's default doesn't affect this
    // tween.
    ease_ = ease == Ease::Unset ? manager_.defaultEase : ease;
    return this;
}
Tween* Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    DropPlain();
    return this;
}
Tween* Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    DropPlain();
    return this;
}
Tween* Tween::SetAutoKill(bool autoKill) {
    // Needs no DropPlain: plain steps stop short of the end, where auto-kill matters.
    autoKill_ = autoKill;
    return this;
}
Tween* Tween::SetUpdate(bool independentOfTimeScale) {
    DropPlain();
    independent_ = independentOfTimeScale;
    return this;
}
Tween* Tween::SetTimeScale(float scale) {
    DropPlain();
    timeScale_ = std::max(0.0f, scale);
    return this;
}
Tween* Tween::SetRecyclable(bool recyclable) {
    recyclable_ = recyclable;
    return this;
}
Tween* Tween::SetTarget(const Object* target) {
    DropPlain();
    target_ = Ref<Object>(const_cast<Object*>(target));
    // A raw pointer that target_ keeps valid, so both must be changed together.
    targetLife_ = target ? target->life().get() : nullptr;
    targetId_ = target ? target->GetInstanceID() : 0;
    return this;
}
Tween* Tween::SetId(std::int64_t id) {
    id_ = id;
    return this;
}
Tween* Tween::OnStart(Callback callback) {
    DropPlain();
    callbacks().onStart = std::move(callback);
    return this;
}
Tween* Tween::OnUpdate(Callback callback) {
    DropPlain();
    callbacks().onUpdate = std::move(callback);
    return this;
}
Tween* Tween::OnStepComplete(Callback callback) {
    DropPlain();
    callbacks().onStepComplete = std::move(callback);
    return this;
}
Tween* Tween::OnComplete(Callback callback) {
    DropPlain();
    callbacks().onComplete = std::move(callback);
    return this;
}
Tween* Tween::OnKill(Callback callback) {
    DropPlain();
    callbacks().onKill = std::move(callback);
    return this;
}

void Tween::Play() {
    // A completed tween stays stopped; Restart, or Goto to an earlier position, gets it going
    // again.
    if (!parent_ && !killed_ && !complete_) playing_ = true;
}
void Tween::Pause() {
    if (!parent_ && !killed_) playing_ = false;
    DropPlain();
}
void Tween::TogglePause() { playing_ ? Pause() : Play(); }

void Tween::Restart(bool includeDelay) {
    if (parent_ || killed_) return;
    // Rewinds to the start values if the tween has started. OnStart doesn't run again, as started_
    // stays set.
    if (!GotoFull(0)) return manager_.TargetLost(this);
    if (!includeDelay) position_ = delay_;
    complete_ = false;
    playing_ = true;
}

void Tween::Complete() {
    if (parent_ || killed_ || loops_ < 0) return;
    if (!complete_ && !GotoFull(TotalLength())) return manager_.TargetLost(this);
    playing_ = false;
    if (autoKill_) Kill(false);
}

void Tween::Kill(bool complete) {
    if (parent_ || killed_) return;
    if (complete && !complete_ && loops_ >= 0 && !GotoFull(TotalLength())) return manager_.TargetLost(this);
    // Set before OnKill runs, so a Kill from inside that callback returns at once.
    killed_ = true;
    playing_ = false;
    DropPlain();
    CallOn(&Callbacks::onKill);
    manager_.Killed(this);
}

void Tween::Goto(float position, bool andPlay) {
    if (parent_ || killed_) return;
    // Adding the delay means a Goto never lands inside it: with a delay of 1, Goto(0) goes to
    // position 1 and starts the tween.
    if (!GotoFull(delay_ + std::max(0.0f, position))) return manager_.TargetLost(this);
    playing_ = andPlay && !complete_;
    if (complete_ && autoKill_) Kill(false);
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    return loops_ < 0 ? -1.0f : duration_ * static_cast<float>(loops_);
}

float Tween::Elapsed(bool includeLoops) const {
    // Time still inside the delay counts as 0.
    float inner = std::max(0.0f, Position() - delay_);
    if (includeLoops || duration_ <= 0) return includeLoops ? inner : 0.0f;
    return std::min(duration_, inner - duration_ * static_cast<float>(std::min(completedLoops_, std::max(loops_, 0))));
}

void Tween::Invoke(const Callback& callback) {
    try {
        callback();
    } catch (...) {
        // An exception let through here would cut GotoFull short between its state changes.
        Debug::LogCurrentException("tween callback");
    }
}

// Every jump and full step ends up here. The order matters: the position is stored first, then
// startup, loop change, apply, and the callbacks that report it. A false result means the target
// is gone, and the caller has to end the tween.
bool Tween::GotoFull(float p) {
    // Brings position_ up to date and discards limits that this move makes invalid.
    DropPlain();
    if (TargetGone()) return false;
    p = std::max(0.0f, p);
    // Within a sequence an endless tween needs an end, so it is treated as one loop.
    bool endless = loops_ < 0 && !parent_;
    int loopCount = loops_ < 0 ? 1 : loops_;
    float total = TotalLength();
    bool ends = !endless && p >= total;
    if (ends) p = total;
    position_ = p;

    if (p < delay_) {  // inside the delay: untouched, or rewound when it ran before
        if (started_) {
            complete_ = false;
            completedLoops_ = 0;
            appliedLoop_ = 0;
            stepCompleted_ = -1;
            if (!ApplyAt(0)) return false;
        }
        return true;
    }
    if (!started_) {
        started_ = true;
        Startup();
        CallOn(&Callbacks::onStart);
        // OnStart may have killed the tween. The result is still true, because the target isn't
        // lost.
        if (killed_) return true;
    }

    float inner = p - delay_;
    int loop = 0;
    float t = 0;
    if (ends) {
        loop = loopCount - 1;
        // Takes the exact duration rather than a subtraction, so rounding can't leave the tween
        // just short of its end.
        t = duration_;
    } else if (duration_ > 0 && inner > 0) {
        // A position on a loop boundary shows the end of the loop just done.
        loop = static_cast<int>(std::ceil(inner / duration_)) - 1;
        t = inner - duration_ * static_cast<float>(loop);
    }
    bool yoyo = loopType_ == LoopType::Yoyo;
    // Odd loops run backwards under Yoyo: with a duration of 2, time 0.5 in loop 1 is applied as
    // 1.5.
    auto mirrored = [&](int index, float time) { return yoyo && index % 2 == 1 ? duration_ - time : time; };
    auto loopDone = [&](int index) {
        if (index <= stepCompleted_) return;
        // Recorded before the callback runs, so the same loop isn't reported twice.
        stepCompleted_ = index;
        CallOn(&Callbacks::onStepComplete);
    };

    // appliedLoop_ is -1 until the first apply, when there is no earlier loop to leave. Going from
    // loop 0 to 0.3 in loop 1, with a duration of 2 and Restart, applies 2, then 0, then 0.3.
    if (appliedLoop_ >= 0 && loop != appliedLoop_) {
        // Leave the previous loop at its edge, then enter the new one at its
        // start, so that sequences see the wrap as end -> start.
        // Edges nothing can see in between are not written.
        bool forward = loop > appliedLoop_;
        const bool edgesSeen = EdgesSeen();
        if (edgesSeen && !ApplyAt(mirrored(appliedLoop_, forward ? duration_ : 0))) return false;
        if (forward) loopDone(appliedLoop_);
        if (edgesSeen && !ApplyAt(mirrored(loop, forward ? 0 : duration_))) return false;
    }
    if (!ApplyAt(mirrored(loop, t))) return false;
    appliedLoop_ = loop;
    stepCompleted_ = std::min(stepCompleted_, loop);
    completedLoops_ = ends ? loopCount : loop;
    CallOn(&Callbacks::onUpdate);
    if (duration_ > 0 && t >= duration_) {
        loopDone(loop);
        // Exactly on a boundary the loop just shown already counts as completed.
        if (!ends) completedLoops_ = loop + 1;
    }
    if (ends && !complete_) {
        complete_ = true;
        // Matters for a zero duration, where the block above is skipped; otherwise the loop has
        // been reported already.
        loopDone(loopCount - 1);
        CallOn(&Callbacks::onComplete);
    } else if (!ends) {
        // Leaving the end lets OnComplete run again when the tween next gets there.
        complete_ = false;
    }
    if (steppable_ && !ends) PreparePlainSteps();
    return true;
}

void Tween::PreparePlainSteps() {
    DropPlain();
    constexpr int kMostLoop = 1 << 22;  // beyond, float times no longer tell loops apart
    // The loop counts must already be those a step within the loop sets.
    if (!started_ || killed_ || complete_ || parent_ || !(duration_ > 0) || appliedLoop_ < 0 ||
        appliedLoop_ > kMostLoop || completedLoops_ != appliedLoop_ || stepCompleted_ > appliedLoop_)
        return;
    const int loop = appliedLoop_;
    const float d = duration_;
    const float loopStart = d * static_cast<float>(loop);
    // The times past the delay that GotoFull maps to this loop, short of its
    // end: one run of floats, as each test is monotonic in the time. The
    // ends found here are checked with GotoFull's own arithmetic.
    const auto within = [&](float inner) {
        if (!(inner > 0)) return false;
        const float q = inner / d;
        if (!(q <= static_cast<float>(kMostLoop))) return false;
        // ceil(q), exactly, for 0 < q <= kMostLoop
        const int whole = static_cast<int>(q);
        const int ceiling = whole + (static_cast<float>(whole) < q ? 1 : 0);
        return ceiling - 1 == loop && inner - loopStart < d;
    };
    // Neighbouring floats of positive finite times (all the search visits).
    const auto up = [](float x) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) + 1); };
    const auto down = [](float x) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) - 1); };
    // Only the end needs to be tight: steps run forwards, so the start may be
    // where the tween is now.
    float from = position_ - delay_;
    bool fromWithin = within(from);
    if (!fromWithin) {
        // The loop's own start belongs to the loop before it: with a duration of 2, time 2 still
        // maps to loop 0, so the search moves up to the next float.
        from = loop == 0 ? d * 1e-6f : loopStart;
        for (int i = 0; i < 16 && !(fromWithin = within(from)); ++i) from = up(from);
    }
    float to = d * static_cast<float>(loop + 1);
    bool toWithin = false;
    for (int i = 0; i < 16 && !(toWithin = within(to)); ++i) to = down(to);
    // Without a proven range the state stays kPlainNone, and steps keep using GotoFull.
    if (!fromWithin || !toWithin || from > to) return;
    // Rounding may let a few more floats pass beyond the computed end.
    for (int i = 0; i < 16 && within(up(to)); ++i) to = up(to);
    plainFrom_ = from;
    plainTo_ = to;
    plainLoop_ = loop;
    loopStart_ = loopStart;
    plainMirror_ = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    // Endless tweens have no final position, so infinity keeps the end test from succeeding.
    plainEnd_ = loops_ < 0 ? std::numeric_limits<float>::infinity() : TotalLength();
    plainState_ = kPlainReady;
}

// Subclasses call this first and then set what differs, as Sequence does with its ease.
void Tween::ResetState() {
    DropPlain();  // first: it writes the lane's position back
    duration_ = 0;
    timeScale_ = 1;
    independent_ = false;
    ease_ = manager_.defaultEase;
    delay_ = 0;
    loops_ = 1;
    loopType_ = LoopType::Restart;
    position_ = 0;
    completedLoops_ = 0;
    appliedLoop_ = -1;
    stepCompleted_ = -1;
    playing_ = true;
    started_ = complete_ = killed_ = false;
    autoKill_ = manager_.defaultAutoKill;
    recyclable_ = manager_.recycleByDefault;
    parent_ = nullptr;
    target_.Reset();
    targetLife_ = nullptr;
    targetId_ = 0;
    id_ = 0;
    // Keeps the allocation for the next use but releases whatever the old callbacks captured.
    if (callbacks_) *callbacks_ = Callbacks();
}

}  // namespace engine
