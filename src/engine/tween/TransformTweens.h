// Tweens of transforms and UI rectangles, each targeting the transform it
// moves (so it ends quietly if the object is destroyed, and
// Tweens::Kill(transform) stops it). Every function returns a new playing
// tweener with the default ease (OutQuad) unless said otherwise.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweener.h"

namespace engine {

class RectTransform;
class Transform;

enum class RotateMode : std::uint8_t {
    Fast,           // each angle takes its shortest way (at most 180 degrees)
    FastBeyond360,  // the angles run as given: 720 turns twice
};

Tweener* TweenMove(Transform* transform, Vector3 end, float duration, bool snapping = false);
Tweener* TweenLocalMove(Transform* transform, Vector3 end, float duration, bool snapping = false);
Tweener* TweenScale(Transform* transform, Vector3 end, float duration);
// Uniform local scale.
Tweener* TweenScale(Transform* transform, float end, float duration);
// World rotation to Euler angles (degrees).
Tweener* TweenRotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tweener* TweenLocalRotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
// Turns the transform to face a world point (no axis constraint, world up).
Tweener* TweenLookAt(Transform* transform, Vector3 towards, float duration, Vector3 up = Vector3::up());
// Shakes the local position in x and y around where it starts, and ends
// there. vibrato = turns per second, randomness = degrees (0..180) of
// variation between turns. Linear ease.
Tweener* TweenShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);
Tweener* TweenShakePosition(Transform* transform, float duration, float strength = 1, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);

Tweener* TweenAnchored(RectTransform* rect, Vector2 end, float duration, bool snapping = false);
// Moves the anchored position to end while jumping numJumps times
// (at least one) with arcs of height jumpPower along y.
Tweener* TweenJumpAnchored(RectTransform* rect, Vector2 end, float jumpPower, int numJumps, float duration,
                         bool snapping = false);

}  // namespace engine
