// A small facade over the engine's tweens for the scripts: timers (empty
// tweens), an empty starting sequence, and moves, rotations, shakes and
// look-ats added to a sequence at its end, together with the last added
// tween, or at its start.
#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Sequence;
class Transform;
class Tween;
}  // namespace engine

namespace orv {

enum class ETweenAddKind { Append = 1, Join = 2, Prepend = 3 };
enum class ETweenTargetKind { None = 0, SelfPlayer = 1, Npc = 2, Camera = 3, Door = 4, Ground = 5 };
enum class ETweenActionKind { None = 0, DOMove = 1, DORotate = 2, DOLookAt = 3, DOShake = 4, DOEmpty = 5 };
enum class ETweenActionCustomKind { None = 0, Talk = 1, Visible = 2, PathMove = 3, Position = 4, Emoji = 5 };

class TweenPack {
public:
    // Tweens are recycled once finished and run in safe mode.
    static void Init();
    // A paused timer: a number of its own running from emptyValue to 0.
    static engine::Tween* GetEmptyTween(float emptyValue, float duration);
    // A paused, self-removing, recyclable sequence starting with a 0.1 s timer.
    static engine::Sequence* GetEmptySequence();
    // A timer of `duration` at the start of the sequence (Prepend) or its end.
    static engine::Tween* DoCountingTime(engine::Sequence* seq, float duration, float emptyValue, ETweenAddKind kind);
    static engine::Tween* DoLocalMove(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 pos,
                                      float duration, ETweenAddKind kind);
    static engine::Tween* DoMove(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 pos, float duration,
                                 ETweenAddKind kind);
    // To the Euler angles as given, turning beyond a full circle if asked.
    static engine::Tween* DoRotate(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 eulerAngle,
                                   float duration, ETweenAddKind kind);
    static engine::Tween* DoShake(engine::Sequence* seq, engine::Transform* trans, float duration,
                                  engine::Vector3 strength, int vibrato, float randomness, ETweenAddKind kind);
    static engine::Tween* DoLookAt(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 pos,
                                   float duration, ETweenAddKind kind);

    // Join and Append as named; every other kind prepends.
    static engine::Tween* Add(engine::Sequence* seq, engine::Tween* tween, ETweenAddKind kind);
};

}  // namespace orv
