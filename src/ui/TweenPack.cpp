/*
 * Creates tweens and places them in a sequence chosen by the caller. Each transform method first
 * checks its transform and returns null without creating a tween when there is none; otherwise the
 * new tween passes through Add, which places it and hands it back. A null sequence does not stop
 * the creation: the caller then gets a tween that belongs to no sequence.
 */
#include "ui/TweenPack.h"

#include <functional>
#include <memory>

#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweener.h"
#include "engine/tween/Tweens.h"

namespace orv {

void TweenPack::Init() { engine::Tweens::Init(true, true); }

// Both closures share ownership of the number, so it outlives this call for as long as the tween
// keeps either of them.
engine::Tween* TweenPack::GetEmptyTween(float emptyValue, float duration) {
    auto value = std::make_shared<float>(emptyValue);
    engine::Tween* tween = engine::Tweens::To(std::function<float()>([value] { return *value; }),
                                              std::function<void(float)>([value](float v) { *value = v; }), 0.0f,
                                              duration);
    if (tween) tween->Pause();
    return tween;
}

engine::Sequence* TweenPack::GetEmptySequence() {
    engine::Sequence* seq = engine::Tweens::NewSequence();
    if (!seq) return nullptr;
    seq->SetAutoKill(true);
    seq->SetRecyclable(true);
    // Because of this timer, a 2 s tween appended to the fresh sequence runs from 0.1 s to 2.1 s,
    // while one that is joined first starts together with the timer.
    seq->Append(GetEmptyTween(5, 0.1f));
    seq->Pause();
    return seq;
}

// Returns the tween even when it could not be placed, so the result does not tell whether it
// joined a sequence.
engine::Tween* TweenPack::Add(engine::Sequence* seq, engine::Tween* tween, ETweenAddKind kind) {
    if (!seq || !tween) return tween;
    switch (kind) {
    case ETweenAddKind::Join: seq->Join(tween); break;
    case ETweenAddKind::Append: seq->Append(tween); break;
    default: seq->Prepend(tween); break;
    }
    return tween;
}

// Does not go through Add, because Join has another meaning here: the timer goes to the end, as
// with Append.
engine::Tween* TweenPack::DoCountingTime(engine::Sequence* seq, float duration, float emptyValue, ETweenAddKind kind) {
    engine::Tween* timer = GetEmptyTween(emptyValue, duration);
    if (seq && timer) {
        if (kind == ETweenAddKind::Prepend)
            seq->Prepend(timer);
        else
            seq->Append(timer);
    }
    return timer;
}

engine::Tween* TweenPack::DoLocalMove(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 pos,
                                      float duration, ETweenAddKind kind) {
    return trans ? Add(seq, engine::TweenLocalMove(trans, pos, duration), kind) : nullptr;
}

engine::Tween* TweenPack::DoMove(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 pos, float duration,
                                 ETweenAddKind kind) {
    return trans ? Add(seq, engine::TweenMove(trans, pos, duration), kind) : nullptr;
}

engine::Tween* TweenPack::DoRotate(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 eulerAngle,
                                   float duration, ETweenAddKind kind) {
    return trans ? Add(seq, engine::TweenRotate(trans, eulerAngle, duration, engine::RotateMode::FastBeyond360), kind)
                 : nullptr;
}

engine::Tween* TweenPack::DoShake(engine::Sequence* seq, engine::Transform* trans, float duration,
                                  engine::Vector3 strength, int vibrato, float randomness, ETweenAddKind kind) {
    return trans ? Add(seq, engine::TweenShakePosition(trans, duration, strength, vibrato, randomness, false, true), kind)
                 : nullptr;
}

engine::Tween* TweenPack::DoLookAt(engine::Sequence* seq, engine::Transform* trans, engine::Vector3 pos,
                                   float duration, ETweenAddKind kind) {
    return trans ? Add(seq, engine::TweenLookAt(trans, pos, duration), kind) : nullptr;
}

}  // namespace orv
