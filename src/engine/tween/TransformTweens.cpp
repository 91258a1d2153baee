/*
 * Creates the ready-made tweens for transforms and UI rectangles. Each function goes through Make,
 * which takes a tweener from the manager, gives it a getter, an optional setter and an end value,
 * and sets the transform as its target. Values of every kind travel as a Vector4. Move, scale and
 * anchored tweens pass no setter and name an output through Direct instead; rotation, look-at,
 * shake and jump write through their setter.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Goes up with each shake, so that shakes started together get different seeds.
unsigned shakeSeed = 1;

Vector4 V4(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Vector3 V3(const Vector4& v) { return {v.x, v.y, v.z}; }

// The getter and setter hold a plain pointer to the transform. SetTarget is what lets GotoFull
// notice a destroyed transform before it starts or applies the tween, so it must not be left out.
Tweener* Make(Transform* target, Tweener::Getter getter, Tweener::Setter setter, const Vector4& end,
              float duration, Tweener::Mode mode = Tweener::Mode::Lerp) {
    Tweener* t = Tweens::Manager().NewTweener();
    t->Setup(std::move(getter), std::move(setter), end, duration, mode);
    t->SetTarget(target);
    return t;
}

Tweener* Rotate(Transform* tr, Vector3 endEuler, float duration, RotateMode mode, bool local) {
    Tweener* t = Make(
        tr, [tr, local] { return V4(local ? tr->localEulerAngles() : tr->eulerAngles()); },
        [tr, local](const Vector4& v) { local ? tr->SetLocalEulerAngles(V3(v)) : tr->SetEulerAngles(V3(v)); },
        V4(endEuler), duration, Tweener::Mode::Euler);
    // From 350 to 10 degrees, Fast turns forward by 20, while FastBeyond360 runs back through 340.
    t->SetShortestRotation(mode == RotateMode::Fast);
    return t;
}

// The common transform tweens write straight into their transform.
Tweener* Direct(Tweener* t, Tweener::Output output, Transform* tr) {
    t->SetOutput(output, tr);
    return t;
}

}  // namespace

Tweener* TweenMove(Transform* tr, Vector3 end, float duration, bool snapping) {
    Tweener* t = Make(tr, [tr] { return V4(tr->position()); }, nullptr, V4(end), duration);
    return Direct(t, Tweener::Output::Position, tr)->SetSnapping(snapping);
}

Tweener* TweenLocalMove(Transform* tr, Vector3 end, float duration, bool snapping) {
    Tweener* t = Make(tr, [tr] { return V4(tr->localPosition()); }, nullptr, V4(end), duration);
    return Direct(t, Tweener::Output::LocalPosition, tr)->SetSnapping(snapping);
}

Tweener* TweenScale(Transform* tr, Vector3 end, float duration) {
    Tweener* t = Make(tr, [tr] { return V4(tr->localScale()); }, nullptr, V4(end), duration);
    return Direct(t, Tweener::Output::LocalScale, tr);
}

Tweener* TweenScale(Transform* tr, float end, float duration) { return TweenScale(tr, Vector3(end, end, end), duration); }

Tweener* TweenRotate(Transform* tr, Vector3 endEuler, float duration, RotateMode mode) {
    return Rotate(tr, endEuler, duration, mode, false);
}

Tweener* TweenLocalRotate(Transform* tr, Vector3 endEuler, float duration, RotateMode mode) {
    return Rotate(tr, endEuler, duration, mode, true);
}

// Interpolates quaternions instead of Euler angles. The empty end value is a placeholder, as the
// real one depends on where the transform stands at startup.
Tweener* TweenLookAt(Transform* tr, Vector3 towards, float duration, Vector3 up) {
    auto quat = [](const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); };
    Tweener* t = Make(
        tr, [tr, quat] { return quat(tr->rotation()); },
        [tr](const Vector4& v) { tr->SetRotation(Quaternion(v.x, v.y, v.z, v.w).normalized()); }, {}, duration,
        Tweener::Mode::Slerp);
    t->SetEndAtStartup([tr, towards, up, quat](const Vector4& start) {
        Vector3 forward = towards - tr->position();
        // Closer than about 1e-6 units there is no usable direction for LookRotation.
        if (forward.sqrMagnitude() < 1e-12f) return start;  // already there: keep the rotation
        return quat(Quaternion::LookRotation(forward, up));
    });
    return t;
}

Tweener* TweenShakePosition(Transform* tr, float duration, Vector3 strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    Tweener* t = Make(tr, [tr] { return V4(tr->localPosition()); },
                      [tr](const Vector4& v) { tr->SetLocalPosition(V3(v)); }, {}, duration, Tweener::Mode::Shake);
    // The end value stays empty here, since the motion is described by these settings.
    t->SetShake(strength, vibrato, randomness, fadeOut, shakeSeed++);
    // Replaces the default ease that the new tweener came with.
    t->SetEase(Ease::Linear);
    t->SetSnapping(snapping);
    return t;
}

Tweener* TweenShakePosition(Transform* tr, float duration, float strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut) {
    // The zero z strength keeps the shake in the x-y plane.
    return TweenShakePosition(tr, duration, Vector3(strength, strength, 0), vibrato, randomness, snapping, fadeOut);
}

Tweener* TweenAnchored(RectTransform* rect, Vector2 end, float duration, bool snapping) {
    // Only x and y carry the position; the tweener's other two components go unused by this
    // rectangle.
    Tweener* t = Make(rect, [rect] { Vector2 p = rect->anchoredPosition(); return Vector4(p.x, p.y); }, nullptr,
                      {end.x, end.y}, duration);
    return Direct(t, Tweener::Output::AnchoredPosition, rect)->SetSnapping(snapping);
}

Tweener* TweenJumpAnchored(RectTransform* rect, Vector2 end, float jumpPower, int numJumps, float duration,
                         bool snapping) {
    // Uses a setter rather than an output, unlike TweenAnchored, together with the Jump mode.
    Tweener* t = Make(rect, [rect] { Vector2 p = rect->anchoredPosition(); return Vector4(p.x, p.y); },
                      [rect](const Vector4& v) { rect->SetAnchoredPosition({v.x, v.y}); }, {end.x, end.y}, duration,
                      Tweener::Mode::Jump);
    t->SetJump(jumpPower, numJumps);
    t->SetSnapping(snapping);
    return t;
}

}  // namespace engine
