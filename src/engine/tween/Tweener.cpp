/*
 * Turns a tweener's settings into values over time. Setup and the Set methods store the
 * parameters, Startup resolves them once the target's current value can be read, and ApplyAt then
 * writes the value for a time within the loop. Startup must come before ValueAtSlow, which relies
 * on its start_, change_ and shake points.
 */
#include "engine/tween/Tweener.h"
#include "engine/tween/TweenerPlainStep.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"

namespace engine {
namespace {

Quaternion ToQuaternion(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
Vector4 ToVector4(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

Tweener* Tweener::SetRelative(bool relative) {
    relative_ = relative;
    return this;
}
Tweener* Tweener::SetSnapping(bool snapping) {
    // The manager's lane steps without rounding and CopyPlain refuses snapping tweens, so the copy
    // has to go before the flag changes.
    DropPlain();
    snapping_ = snapping;
    return this;
}
Tweener* Tweener::From() {
    from_ = true;
    return this;
}
Tweener* Tweener::ChangeEndValue(const Vector4& end) {
    DropPlain();
    end_ = end;
    change_ = end_ - start_;
    return this;
}

void Tweener::Setup(Getter getter, Setter setter, const Vector4& end, float duration, Mode mode) {
    get_ = std::move(getter);
    set_ = std::move(setter);
    end_ = end;
    duration_ = std::max(0.0f, duration);
    mode_ = mode;
    DropPlain();
}

void Tweener::SetJump(float power, int count) {
    jumpPower_ = power;
    jumpCount_ = std::max(1, count);
}

void Tweener::SetShake(const Vector3& strength, int vibrato, float randomness, bool fadeOut, unsigned seed) {
    shakeStrength_ = strength;
    vibrato_ = std::max(1, vibrato);
    randomness_ = MathUtil::Clamp(randomness, 0.0f, 180.0f);
    fadeOut_ = fadeOut;
    seed_ = seed;
}

void Tweener::Startup() {
    start_ = get_ ? get_() : Vector4();
    if (endAtStartup_) end_ = endAtStartup_(start_);
    // Slerp is left out because adding quaternion components does not compose rotations.
    if (relative_ && mode_ != Mode::Slerp) end_ = start_ + end_;
    // The swap follows the relative sum: a current value of 2 with a relative end of 3 runs from 5
    // to 2. Writing at once puts the target at the new start.
    if (from_) {
        std::swap(start_, end_);
        Write(start_);
    }
    if (mode_ == Mode::Euler && shortest_) {
        end_ = {start_.x + MathUtil::DeltaAngle(start_.x, end_.x), start_.y + MathUtil::DeltaAngle(start_.y, end_.y),
                start_.z + MathUtil::DeltaAngle(start_.z, end_.z), 0};
    }
    change_ = end_ - start_;
    if (mode_ == Mode::Shake) {
        // Turning points: each leaves roughly opposite the previous one, the
        // angle varied by the randomness; strength fades towards the end.
        int count = std::clamp(static_cast<int>(static_cast<float>(vibrato_) * duration_), 2, kMaxShakePoints);
        // The last point stays zero, so the shake ends where it began. Vibrato 10 over 0.5 seconds
        // gives 5 points, with fading strengths 1, 0.75, 0.5, 0.25 and then zero.
        shakePoints_.assign(static_cast<std::size_t>(count), Vector3());
        std::minstd_rand rng(seed_);
        std::uniform_real_distribution<float> full(0.0f, 360.0f), spread(-randomness_, randomness_);
        float angle = full(rng);
        for (int i = 0; i < count - 1; ++i) {
            if (i > 0) angle += 180.0f + spread(rng);
            float decay = fadeOut_ ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.0f;
            float radians = angle * MathUtil::DegToRad;
            shakePoints_[static_cast<std::size_t>(i)] = {std::cos(radians) * shakeStrength_.x * decay,
                                                         std::sin(radians) * shakeStrength_.y * decay, 0};
        }
    }
}

Vector4 Tweener::ShakeOffset(float fraction) const {
    if (shakePoints_.empty()) return {};
    float count = static_cast<float>(shakePoints_.size());
    float pos = MathUtil::Clamp01(fraction) * count;
    // At fraction 1 the position equals the count, so the index is held to the last point and
    // local becomes 1. With 5 points, fraction 0.5 gives position 2.5, halfway from point 1 to
    // point 2.
    auto index = static_cast<std::size_t>(std::min(pos, count - 1));
    float local = pos - static_cast<float>(index);
    Vector3 from = index == 0 ? Vector3() : shakePoints_[index - 1];
    Vector3 v = Vector3::LerpUnbounded(from, shakePoints_[index], std::min(local, 1.0f));
    return {v.x, v.y, v.z, 0};
}

Vector4 Tweener::ValueAtSlow(float fraction) const {
    float e = EvaluateEase(ease_, fraction);
    Vector4 v;
    switch (mode_) {
        case Mode::Lerp:
        case Mode::Euler: v = start_ + change_ * e; break;
        case Mode::Jump: {
            v = start_ + change_ * e;
            float phase = e * static_cast<float>(jumpCount_);
            float arc = phase - std::floor(phase);
            // An ease that overshoots its ends would otherwise add another hop there. Within the
            // range, 2 jumps at e 0.25 give arc 0.5, the full jumpPower_.
            if (e >= 1.0f || e <= 0.0f) arc = 0;
            v.y += jumpPower_ * 4.0f * arc * (1.0f - arc);
            break;
        }
        // Shake takes the raw fraction, so the ease does not affect it.
        case Mode::Shake: v = start_ + ShakeOffset(fraction); break;
        case Mode::Slerp: v = ToVector4(Quaternion::Slerp(ToQuaternion(start_), ToQuaternion(end_), e)); break;
    }
    if (snapping_ && mode_ != Mode::Slerp) v = {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
    return v;
}

bool Tweener::ApplyAt(float loopTime) {
    Write(ValueAt(loopTime));
    return true;
}

// The manager calls this both when pooling the object and when handing it out, so a pooled tweener
// does not keep its old callables and their captures alive.
void Tweener::ResetState() {
    Tween::ResetState();
    get_ = nullptr;
    set_ = nullptr;
    floatSet_ = nullptr;
    outputTransform_ = nullptr;
    outputFloat_ = nullptr;
    output_ = Output::Setter;
    start_ = end_ = change_ = {};
    endAtStartup_ = nullptr;
    mode_ = Mode::Lerp;
    relative_ = snapping_ = from_ = shortest_ = false;
    jumpPower_ = 0;
    jumpCount_ = 1;
    shakeStrength_ = {};
    vibrato_ = 10;
    randomness_ = 90;
    fadeOut_ = true;
    shakePoints_.clear();
}

}  // namespace engine
