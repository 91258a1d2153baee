/*
 * Builds a timeline of tweens and callbacks and plays it as a single tween. The adding methods
 * check the request through Open or Accepts, then Place puts the item into items_, sorted by start
 * time, and grows duration_. During playback GotoFull calls ApplyAt, which eases the sequence's
 * time and passes each child its local time through the child's own GotoFull. lastTime_ remembers
 * the previous step and so decides the direction and which callbacks fire.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/math/MathUtil.h"
#include "engine/tween/TweenManager.h"

namespace engine {

bool Sequence::Open(const char* operation) {
    if (!started_ && !killed_ && !parent_) return true;
    Debug::LogWarning(std::string("Sequence.") + operation + ": the sequence has started or was killed; ignored");
    return false;
}

bool Sequence::Accepts(const Tween* tween, const char* operation) {
    if (!Open(operation)) return false;
    // A tween has one parent at most, and a sequence can't contain itself, which would make
    // GotoFull recurse without end.
    if (!tween || tween == this || tween->killed_ || tween->parent_ || tween->started_) {
        Debug::LogWarning(std::string("Sequence.") + operation +
                          ": the tween is missing, killed, already in a sequence or running; ignored");
        return false;
    }
    return true;
}

// Takes the tween over from the manager's stepping. Its length is measured here once, with its
// delay and loops.
void Sequence::Place(Item item) {
    // upper_bound finds the spot after items with an equal start, so those keep the order they
    // were added in.
    auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](float start, const Item& other) { return start < other.start; });
    if (item.tween) {
        item.tween->parent_ = this;
        item.tween->DropPlain();
        manager_.Nested();
        item.tween->playing_ = true;
        item.length = item.tween->TotalLength();
    }
    duration_ = std::max(duration_, item.start + item.length);
    // Callbacks set this too, so a Join after a callback starts at that callback's time.
    lastStart_ = item.start;
    items_.insert(at, std::move(item));
}

void Sequence::ShiftAll(float seconds) {
    for (Item& item : items_) item.start += seconds;
    duration_ += seconds;
}

Sequence* Sequence::Append(Tween* tween) {
    if (Accepts(tween, "Append")) Place({tween, nullptr, duration_, 0});
    return this;
}

Sequence* Sequence::Join(Tween* tween) {
    if (Accepts(tween, "Join")) Place({tween, nullptr, lastStart_, 0});
    return this;
}

Sequence* Sequence::Prepend(Tween* tween) {
    if (!Accepts(tween, "Prepend")) return this;
    // Shifting comes first, or the new item would move as well. With 3 seconds present, prepending
    // 2 moves the old items by 2 and makes the duration 5.
    ShiftAll(tween->TotalLength());
    Place({tween, nullptr, 0, 0});
    return this;
}

Sequence* Sequence::Insert(float atPosition, Tween* tween) {
    if (Accepts(tween, "Insert")) Place({tween, nullptr, std::max(0.0f, atPosition), 0});
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    // An interval is no item; the longer duration_ just makes the next Append start later.
    if (Open("AppendInterval")) duration_ += std::max(0.0f, seconds);
    return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
    if (Open("PrependInterval")) ShiftAll(std::max(0.0f, seconds));
    return this;
}

Sequence* Sequence::AppendCallback(Callback callback) {
    if (Open("AppendCallback")) Place({nullptr, std::move(callback), duration_, 0});
    return this;
}

Sequence* Sequence::PrependCallback(Callback callback) {
    if (Open("PrependCallback")) Place({nullptr, std::move(callback), 0, 0});
    return this;
}

Sequence* Sequence::InsertCallback(float atPosition, Callback callback) {
    if (Open("InsertCallback")) Place({nullptr, std::move(callback), std::max(0.0f, atPosition), 0});
    return this;
}

bool Sequence::ApplyAt(float loopTime) {
    float time = loopTime;
    // The clamp is needed because Back and Elastic eases leave the 0..1 range.
    if (duration_ > 0) time = MathUtil::Clamp(duration_ * EvaluateEase(ease_, loopTime / duration_), 0.0f, duration_);
    auto visit = [&](Item& item, bool forward) {
        if (!item.tween) {
            // Fires only when this step crosses the start, so never while going back.
            if (time >= item.start && lastTime_ < item.start) Call(item.callback);
            return;
        }
        Tween* tween = item.tween;
        if (tween->killed_) return;
        // At the sequence's end every item is at its own end, whatever the
        // float rounding of start + length.
        float local = time >= duration_ ? item.length : time - item.start;
        // Not reached yet: untouched going forward, rewound going back.
        if (local < 0 && (forward || !tween->started_)) return;
        // The flag makes later steps skip this tween, while the sequence itself goes on.
        if (!tween->GotoFull(MathUtil::Clamp(local, 0.0f, item.length))) tween->killed_ = true;  // target gone
    };
    if (time >= lastTime_) {
        for (std::size_t i = 0; i < items_.size(); ++i) visit(items_[i], true);
        lastTime_ = time;
    } else {
        for (std::size_t i = items_.size(); i-- > 0;) visit(items_[i], false);
        // Back at the very start: callbacks at 0 fire again on the way forward.
        lastTime_ = time <= 0 ? -1.0f : time;
    }
    return true;
}

void Sequence::ResetState() {
    Tween::ResetState();
    // Has to follow the base reset, which sets the manager's default ease.
    ease_ = Ease::Linear;
    items_.clear();
    lastStart_ = 0;
    lastTime_ = -1;
}

}  // namespace engine
