#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/tween/TweenerPlainStep.h"

namespace engine {
namespace {
std::uint64_t nextSerial = 1;  // process-wide, so refs never match a later engine's tween
}

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() = default;

template <typename T>
T* TweenManager::Take(std::vector<T*>& pool) {
    T* tween = nullptr;
    if (!pool.empty()) {
        tween = pool.back();
        pool.pop_back();
    } else {
        auto made = std::make_unique<T>(*this);
        tween = made.get();
        tween->ownedIndex_ = static_cast<std::int32_t>(owned_.size());
        owned_.push_back(std::move(made));
    }
    tween->ResetState();
    tween->serial_ = nextSerial++;
    live_.emplace(tween->serial_, tween);
    active_.push_back(tween);
    lanes_.emplace_back();
    return tween;
}

Tweener* TweenManager::NewTweener() { return Take(freeTweeners_); }
Sequence* TweenManager::NewSequence() { return Take(freeSequences_); }

Tween* TweenManager::Find(std::uint64_t serial) const {
    auto it = live_.find(serial);
    return it == live_.end() ? nullptr : it->second;
}

// Tweener::StepPlain's work, read from the lane: the same floats in the same order.
[[gnu::always_inline]] inline bool TweenManager::StepLane(std::size_t index, const float* deltas) {
    PlainLane& lane = lanes_[index];
    // The tween's own time scale is 1: (delta * 1) * timeScale is delta * timeScale.
    const float delta = deltas[lane.independent] * timeScale;
    const float position = lane.position + delta;
    const float inner = position - lane.delay;
    if (!(delta >= 0 && inner <= lane.to) || (lane.targetLife && !lane.targetLife->object)) return false;
    float time = inner - lane.loopStart;
    if (lane.mirror) time = lane.duration - time;
    const float fraction = time / lane.duration;
    const float e = lane.curve == PlainLane::Curve::Quad     ? fraction * (2 - fraction)
                    : lane.curve == PlainLane::Curve::Linear ? fraction
                                                             : EvaluateEase(lane.ease, fraction);
    lane.position = position;
    // Vector4's sums per component, without the w no transform takes.
    const float x = lane.startX + lane.changeX * e;
    auto* transform = static_cast<Transform*>(lane.output);
    switch (lane.write) {
        case PlainLane::Write::Field: *static_cast<float*>(lane.output) = x; break;
        case PlainLane::Write::LocalPosition:
            transform->SetLocalPosition({x, lane.startY + lane.changeY * e, lane.startZ + lane.changeZ * e});
            break;
        case PlainLane::Write::LocalScale:
            transform->SetLocalScale({x, lane.startY + lane.changeY * e, lane.startZ + lane.changeZ * e});
            break;
        case PlainLane::Write::Position:
            transform->SetPosition({x, lane.startY + lane.changeY * e, lane.startZ + lane.changeZ * e});
            break;
        case PlainLane::Write::AnchoredPosition:
            static_cast<RectTransform*>(transform)->SetAnchoredPosition({x, lane.startY + lane.changeY * e});
            break;
        case PlainLane::Write::FloatSetter: CallFloatSetter(index, x); break;
        case PlainLane::Write::Code: WriteThroughCode(index, e); break;
        case PlainLane::Write::None: break;
    }
    return true;
}

void TweenManager::WriteThroughCode(std::size_t index, float e) {
    // The setter may make tweens (the lanes move) or change this one; the
    // values are the tween's own, which the lane copied.
    auto* t = static_cast<Tweener*>(active_[index]);
    const int loop = t->plainLoop_;
    const bool callbacks = t->callbacks_ != nullptr;
    if (t->output_ == Tweener::Output::Float && t->floatSet_) t->floatSet_(t->start_.x + t->change_.x * e);
    else t->Write(t->start_ + t->change_ * e);
    // Unless the setter changed the tween (which drops the copy), the
    // loop state already is what the step sets, and there is no OnUpdate.
    if (callbacks || lanes_[index].write == PlainLane::Write::None) t->FinishPlainStep(loop);
}

void TweenManager::CallFloatSetter(std::size_t index, float x) {
    // As WriteThroughCode, without callbacks; the setter lives in the tween.
    Tween* t = active_[index];
    const int loop = t->plainLoop_;
    (*static_cast<const Tweener::FloatSetter*>(lanes_[index].output))(x);
    if (lanes_[index].write == PlainLane::Write::None) static_cast<Tweener*>(t)->FinishPlainStep(loop);
}

void TweenManager::Step(float scaledDelta, float unscaledDelta) {
    stepping_ = true;
    const bool plain = plainSteps;  // both paths give the same results
    const float deltas[2] = {scaledDelta, unscaledDelta};  // by the lanes' independent flag
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (plain && lanes_[i].write != PlainLane::Write::None && StepLane(i, deltas)) continue;
        StepGeneral(i, scaledDelta, unscaledDelta);
    }
    stepping_ = false;
    Sweep();
}

void TweenManager::StepGeneral(std::size_t i, float scaledDelta, float unscaledDelta) {
    Tween* t = active_[i];
    // After its lane could not step, the tween's own plain step is not
    // tried: it checks the same range (or, stepping backwards, gives what
    // the general step gives anyway).
    const bool fromLane = lanes_[i].write != PlainLane::Write::None;
    if (fromLane) t->position_ = lanes_[i].position;  // the lane held it
    if (t->killed_ || t->parent_ || !t->playing_) return;
    float delta = (t->independent_ ? unscaledDelta : scaledDelta) * t->timeScale_ * timeScale;
    const float position = t->position_ + delta;
    if (!fromLane && t->plainState_ != Tween::kPlainNone && plainSteps &&
        static_cast<Tweener*>(t)->StepPlain(position)) {
        if (t->plainState_ == Tween::kPlainReady) CopyPlain(lanes_[i], static_cast<Tweener*>(t));
        return;
    }
    if (!t->GotoFull(position)) return TargetLost(t);
    if (t->complete_ && !t->killed_) {
        t->playing_ = false;
        if (t->autoKill_) t->Kill(false);
    }
    if (t->plainState_ == Tween::kPlainReady) CopyPlain(lanes_[i], static_cast<Tweener*>(t));
}

void TweenManager::CopyPlain(PlainLane& lane, Tweener* t) const {
    if (!plainSteps || t->killed_ || t->parent_ || !t->playing_ || t->mode_ != Tweener::Mode::Lerp || t->snapping_ ||
        t->TargetGone() || t->timeScale_ != 1)
        return;
    // Positions only grow by steps with delta >= 0, and the inner time
    // (position - delay) with them: from a start within the range, every such
    // step stays at or past plainFrom_. And when the end's own inner time is
    // past plainTo_, every position whose inner time is not past it is short
    // of the end (both differences are monotonic). Other tweens keep their
    // own plain steps.
    if (!(t->position_ - t->delay_ >= t->plainFrom_) || !(t->plainEnd_ - t->delay_ > t->plainTo_)) return;
    lane.targetLife = t->targetLife_;
    lane.output = t->output_ == Tweener::Output::FloatField ? static_cast<void*>(t->outputFloat_)
                  : t->output_ == Tweener::Output::Float    ? static_cast<void*>(&t->floatSet_)
                                                            : static_cast<void*>(t->outputTransform_);
    lane.startX = t->start_.x;
    lane.startY = t->start_.y;
    lane.startZ = t->start_.z;
    lane.changeX = t->change_.x;
    lane.changeY = t->change_.y;
    lane.changeZ = t->change_.z;
    lane.position = t->position_;
    lane.delay = t->delay_;
    lane.to = t->plainTo_;
    lane.loopStart = t->loopStart_;
    lane.duration = t->duration_;
    lane.ease = t->ease_;
    lane.independent = t->independent_;
    lane.mirror = t->plainMirror_;
    // Times run from plainFrom_ to plainTo_, below loopStart_ + duration_:
    // when the first is not below loopStart_, the time within the loop (also
    // mirrored) stays within 0..duration_, and clamping its fraction changes nothing.
    const bool withinLoop = t->plainFrom_ - t->loopStart_ >= 0;
    lane.curve = PlainLane::Curve::General;
    if (withinLoop && (t->ease_ == Ease::OutQuad || t->ease_ == Ease::Unset)) lane.curve = PlainLane::Curve::Quad;
    else if (withinLoop && t->ease_ == Ease::Linear) lane.curve = PlainLane::Curve::Linear;
    using Write = PlainLane::Write;
    lane.write = Write::Code;
    if (!t->callbacks_) {
        switch (t->output_) {
            case Tweener::Output::LocalPosition: lane.write = Write::LocalPosition; break;
            case Tweener::Output::LocalScale: lane.write = Write::LocalScale; break;
            case Tweener::Output::Position: lane.write = Write::Position; break;
            case Tweener::Output::AnchoredPosition: lane.write = Write::AnchoredPosition; break;
            case Tweener::Output::FloatField: lane.write = Write::Field; break;
            case Tweener::Output::Float:
                if (t->floatSet_) lane.write = Write::FloatSetter;
                break;
            case Tweener::Output::Setter: break;
        }
    }
    t->plainState_ = Tween::kPlainCopied;
    t->laneIndex_ = static_cast<std::int32_t>(&lane - lanes_.data());
}

void TweenManager::Killed(Tween* tween) {
    sweepActive_ = true;
    live_.erase(tween->serial_);
    dead_.push_back(tween);
}

void TweenManager::TargetLost(Tween* tween) {
    if (tween->killed_) return;
    if (!safeMode) Debug::LogWarning("Tween target was destroyed; the tween is killed");
    tween->Kill(false);
}

void TweenManager::Sweep() {
    if (!sweepActive_) return;
    sweepActive_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Tween* t = active_[i];
        if (t->killed_ || t->parent_) continue;
        active_[kept] = t;
        lanes_[kept] = lanes_[i];
        if (lanes_[kept].write != PlainLane::Write::None) t->laneIndex_ = static_cast<std::int32_t>(kept);
        ++kept;
    }
    active_.resize(kept);
    lanes_.resize(kept);
    std::vector<Tween*> dead;
    dead.swap(dead_);
    for (Tween* t : dead) Release(t);
}

void TweenManager::Release(Tween* tween) {
    if (auto* sequence = dynamic_cast<Sequence*>(tween)) {
        for (auto& item : sequence->items_) {
            if (!item.tween) continue;
            live_.erase(item.tween->serial_);
            Release(item.tween);
        }
        sequence->items_.clear();
    }
    tween->killed_ = true;
    if (tween->recyclable_) {
        tween->ResetState();
        tween->killed_ = true;  // until handed out again
        if (auto* s = dynamic_cast<Sequence*>(tween)) freeSequences_.push_back(s);
        else freeTweeners_.push_back(static_cast<Tweener*>(tween));
        return;
    }
    auto index = static_cast<std::size_t>(tween->ownedIndex_);
    if (index + 1 != owned_.size()) {
        std::swap(owned_[index], owned_.back());
        owned_[index]->ownedIndex_ = static_cast<std::int32_t>(index);
    }
    owned_.pop_back();
}

template <typename Action>
int TweenManager::ForTarget(const Object* target, Action action) {
    if (!target) return 0;
    std::uint64_t id = target->GetInstanceID();
    std::vector<Tween*> matches;
    for (Tween* t : active_)
        if (!t->killed_ && !t->parent_ && t->targetId_ == id) matches.push_back(t);
    for (Tween* t : matches) action(t);
    return static_cast<int>(matches.size());
}

int TweenManager::Kill(const Object* target, bool complete) {
    return ForTarget(target, [complete](Tween* t) { t->Kill(complete); });
}
int TweenManager::Pause(const Object* target) {
    return ForTarget(target, [](Tween* t) { t->Pause(); });
}
int TweenManager::Play(const Object* target) {
    return ForTarget(target, [](Tween* t) { t->Play(); });
}
int TweenManager::Complete(const Object* target) {
    return ForTarget(target, [](Tween* t) { t->Complete(); });
}

int TweenManager::KillAll(bool complete) {
    std::vector<Tween*> alive;
    for (Tween* t : active_)
        if (!t->killed_ && !t->parent_) alive.push_back(t);
    for (Tween* t : alive) t->Kill(complete);
    return static_cast<int>(alive.size());
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(
        std::count_if(active_.begin(), active_.end(), [](Tween* t) { return !t->killed_ && !t->parent_; }));
}

int TweenManager::PlayingCount() const {
    return static_cast<int>(std::count_if(active_.begin(), active_.end(),
                                          [](Tween* t) { return !t->killed_ && !t->parent_ && t->playing_; }));
}

}  // namespace engine
