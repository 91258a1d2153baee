// A tween of one value, read and written through a getter and a setter.
// Values travel as Vector4 (a float in x, a Vector2 in xy, a Vector3 in xyz,
// a rotation quaternion in xyzw); the facade functions convert.
//
// Modes:
//   Lerp   start + (end - start) * eased fraction (Back/Elastic overshoot)
//   Euler  Lerp of Euler angles; the setter turns them into a rotation. With
//          shortest set, each angle takes its shortest way; otherwise the
//          angles run as given, beyond a full turn when asked.
//   Slerp  rotation from the current one to the end (look-at)
//   Jump   Lerp plus jumps along y: jumpCount arcs of height jumpPower
//   Shake  start + a decaying zig-zag around it, back at the start at the end
// The start value is read when the delay is over; relative tweens add the
// end value to it.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

class Tweener final : public Tween {
public:
    using Getter = std::function<Vector4()>;
    using Setter = std::function<void(const Vector4&)>;
    using FloatSetter = std::function<void(float)>;
    enum class Mode : std::uint8_t { Lerp, Euler, Slerp, Jump, Shake };
    // Where the applied value goes: the setter, or straight into a transform
    // (a rect transform for the anchored position), a float setter or a
    // float field, with no setter wrapper to call each frame.
    enum class Output : std::uint8_t { Setter, LocalPosition, LocalScale, Position, AnchoredPosition, Float, FloatField };

    // Shakes keep at most this many turning points, whatever the input.
    static constexpr int kMaxShakePoints = 1024;

    explicit Tweener(TweenManager& manager) : Tween(manager) { steppable_ = true; }

    Tweener* SetRelative(bool relative = true);
    // Rounds the applied values to whole numbers.
    Tweener* SetSnapping(bool snapping = true);
    // Runs from the given end value to the current value instead.
    Tweener* From();
    // New end value (before the tween starts, or to redirect a running one).
    Tweener* ChangeEndValue(const Vector4& end);

    Mode mode() const { return mode_; }
    Vector4 startValue() const { return start_; }
    Vector4 endValue() const { return end_; }

    // ---- set-up, used by the facade ----
    void Setup(Getter getter, Setter setter, const Vector4& end, float duration, Mode mode = Mode::Lerp);
    // Writes the values into the transform instead of through the setter.
    void SetOutput(Output output, Transform* transform) {
        output_ = output;
        outputTransform_ = transform;
        DropPlain();
    }
    // Writes the x of the values through a float setter instead.
    void SetFloatOutput(FloatSetter setter) {
        floatSet_ = std::move(setter);
        output_ = Output::Float;
        DropPlain();
    }
    // Writes the x of the values into a float (which must outlive the tween).
    void SetFloatOutput(float* field) {
        outputFloat_ = field;
        output_ = Output::FloatField;
        DropPlain();
    }
    void SetShortestRotation(bool shortest) { shortest_ = shortest; }
    // Look-at: the end rotation is computed from the start one when the tween starts.
    void SetEndAtStartup(std::function<Vector4(const Vector4& start)> compute) { endAtStartup_ = std::move(compute); }
    void SetJump(float power, int count);
    void SetShake(const Vector3& strength, int vibrato, float randomness, bool fadeOut, unsigned seed);

private:
    friend class TweenManager;
    void Startup() override;
    bool ApplyAt(float loopTime) override;
    // Writes into a transform or a float field run no other code.
    bool EdgesSeen() const override {
        return callbacks_ || output_ == Output::Setter || output_ == Output::Float;
    }
    void ResetState() override;

    // The value at a time within one loop, and its write; ApplyAt and the
    // manager's plain step share them, so both give the same floats.
    Vector4 ValueAt(float loopTime) const {
        const float fraction = duration_ > 0 ? loopTime / duration_ : 1.0f;
        if (mode_ == Mode::Lerp && !snapping_) return start_ + change_ * EvaluateEase(ease_, fraction);
        return ValueAtSlow(fraction);
    }
    Vector4 ValueAtSlow(float fraction) const;
    void Write(const Vector4& v);
    // The manager's plain step to a position (see Tween): false, with nothing
    // done, when the position leaves the plain range or the target is gone.
    bool StepPlain(float position);
    // The loop state and OnUpdate after a plain step's write through a
    // setter (or after none of the setter's changes, a no-op).
    void FinishPlainStep(int loop);

private:
    Vector4 ShakeOffset(float fraction) const;

    // What each step reads first, next to the tween's own stepping state.
    Vector4 start_, change_;
    Transform* outputTransform_ = nullptr;
    float* outputFloat_ = nullptr;
    Output output_ = Output::Setter;
    Mode mode_ = Mode::Lerp;
    bool relative_ = false, snapping_ = false, from_ = false, shortest_ = false;
    Vector4 end_;
    Getter get_;
    Setter set_;
    FloatSetter floatSet_;
    std::function<Vector4(const Vector4&)> endAtStartup_;
    float jumpPower_ = 0;
    int jumpCount_ = 1;
    Vector3 shakeStrength_;
    int vibrato_ = 10;
    float randomness_ = 90;
    bool fadeOut_ = true;
    unsigned seed_ = 1;
    std::vector<Vector3> shakePoints_;
};

}  // namespace engine
