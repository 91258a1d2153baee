// The tweener's write and its plain step, inline for the manager's step
// loop and the tweener's own code (the only two users).
#pragma once

#include <algorithm>

#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/tween/Tweener.h"

namespace engine {

inline void Tweener::Write(const Vector4& v) {
    switch (output_) {
        case Output::Setter:
            if (set_) set_(v);
            break;
        case Output::LocalPosition: outputTransform_->SetLocalPosition({v.x, v.y, v.z}); break;
        case Output::LocalScale: outputTransform_->SetLocalScale({v.x, v.y, v.z}); break;
        case Output::Position: outputTransform_->SetPosition({v.x, v.y, v.z}); break;
        case Output::AnchoredPosition:
            static_cast<RectTransform*>(outputTransform_)->SetAnchoredPosition({v.x, v.y});
            break;
        case Output::Float:
            if (floatSet_) floatSet_(v.x);
            break;
        case Output::FloatField: *outputFloat_ = v.x; break;
    }
}

// GotoFull's work for a position within the applied loop that ends neither
// the loop nor the tween: the same write, then the same state and OnUpdate.
inline bool Tweener::StepPlain(float position) {
    const float inner = position - delay_;
    if (!(position < plainEnd_ && inner >= plainFrom_ && inner <= plainTo_) || TargetGone()) return false;
    const int loop = plainLoop_;
    float time = inner - loopStart_;
    if (plainMirror_) time = duration_ - time;
    position_ = position;
    if (output_ != Output::Setter && output_ != Output::Float && !callbacks_) {
        // Writes into a transform run no other code, and the loop state
        // already is what GotoFull would set (see PreparePlainSteps).
        Write(ValueAt(time));
        return true;
    }
    Write(ValueAt(time));
    FinishPlainStep(loop);
    return true;
}

inline void Tweener::FinishPlainStep(int loop) {
    // A setter that moved the tween elsewhere left a state for another loop.
    if (appliedLoop_ != loop) DropPlain();
    appliedLoop_ = loop;
    stepCompleted_ = std::min(stepCompleted_, loop);
    completedLoops_ = loop;
    CallOn(&Callbacks::onUpdate);
    complete_ = false;
}

}  // namespace engine
