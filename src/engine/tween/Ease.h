// Easing curves: map a tween's elapsed fraction (0..1) to its value fraction.
// Back and Elastic leave 0..1 on the way (overshoot); every curve maps 0 to 0
// and 1 to 1. Unset stands for "the default ease" and resolves to the
// manager's default (OutQuad unless changed).
#pragma once

#include <cstdint>

#include "engine/math/MathUtil.h"

namespace engine {

enum class Ease : std::uint8_t {
    Unset = 0,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The curves other than the default and linear ones (t clamped first).
float EvaluateEaseCurve(Ease ease, float t);

// t is clamped to 0..1 first. Unset evaluates as OutQuad. The default and
// linear curves, which most tweens use, are evaluated inline.
inline float EvaluateEase(Ease ease, float t) {
    if (ease == Ease::OutQuad || ease == Ease::Unset) {
        t = MathUtil::Clamp01(t);
        return t * (2 - t);
    }
    if (ease == Ease::Linear) return MathUtil::Clamp01(t);
    return EvaluateEaseCurve(ease, t);
}

}  // namespace engine
