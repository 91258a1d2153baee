// An ordered group of tweens and callbacks on one timeline. Build it before
// it starts playing (additions to a started sequence are refused and
// logged); the added tweens then belong to the sequence.
//
//   Append   after the current end
//   Join     at the start of the tween added last
//   Prepend  before the start (everything else moves later)
//   Insert   at a given time
// Intervals and callbacks go in the same places. A sequence eases its own
// time, linearly unless set otherwise; its tweens keep their own eases.
// Going forward the tweens are applied in start order, going back in reverse
// order, so that tweens of the same value hand it on correctly. A tween whose
// target is destroyed drops out of the sequence; the rest go on.
#pragma once

#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence final : public Tween {
public:
    explicit Sequence(TweenManager& manager) : Tween(manager) {}

    Sequence* Append(Tween* tween);
    Sequence* Join(Tween* tween);
    Sequence* Prepend(Tween* tween);
    Sequence* Insert(float atPosition, Tween* tween);
    Sequence* AppendInterval(float seconds);
    Sequence* PrependInterval(float seconds);
    Sequence* AppendCallback(Callback callback);
    Sequence* PrependCallback(Callback callback);
    Sequence* InsertCallback(float atPosition, Callback callback);

    std::size_t size() const { return items_.size(); }

private:
    friend class TweenManager;
    bool ApplyAt(float loopTime) override;
    void ResetState() override;

    struct Item {
        Tween* tween = nullptr;  // null for a callback
        Callback callback;
        float start = 0;
        float length = 0;
    };

    bool Accepts(const Tween* tween, const char* operation);
    bool Open(const char* operation);
    void Place(Item item);  // keeps items ordered by start (stable)
    void ShiftAll(float seconds);

    std::vector<Item> items_;
    float lastStart_ = 0;
    float lastTime_ = -1;
};

}  // namespace engine
