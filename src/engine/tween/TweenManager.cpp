#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/tween/TweenerPlainStep.h"

namespace engine {
namespace {
constexpr std::size_t kPrefetchAhead = 8;
// A plain step reads the tween's first lines (the tweener's values included).
constexpr std::size_t kSteppedBytes = sizeof(Tweener) < 256 ? sizeof(Tweener) : 256;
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
    return tween;
}

Tweener* TweenManager::NewTweener() { return Take(freeTweeners_); }
Sequence* TweenManager::NewSequence() { return Take(freeSequences_); }

Tween* TweenManager::Find(std::uint64_t serial) const {
    auto it = live_.find(serial);
    return it == live_.end() ? nullptr : it->second;
}

void TweenManager::Step(float scaledDelta, float unscaledDelta) {
    stepping_ = true;
    std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = active_[i];
        // Tweens live apart on the heap: fetch a later one's stepping state
        // while this one computes.
        if (i + kPrefetchAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(active_[i + kPrefetchAhead]);
            for (std::size_t line = 0; line < kSteppedBytes; line += 64) __builtin_prefetch(ahead + line);
        }
        if (t->killed_ || t->parent_ || !t->playing_) continue;
        float delta = (t->independent_ ? unscaledDelta : scaledDelta) * t->timeScale_ * timeScale;
        const float position = t->position_ + delta;
        if (t->plainReady_ && plainSteps && static_cast<Tweener*>(t)->StepPlain(position)) continue;
        if (!t->GotoFull(position)) {
            TargetLost(t);
            continue;
        }
        if (t->complete_ && !t->killed_) {
            t->playing_ = false;
            if (t->autoKill_) t->Kill(false);
        }
    }
    stepping_ = false;
    Sweep();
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
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](Tween* t) { return t->killed_ || t->parent_; }),
                  active_.end());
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
