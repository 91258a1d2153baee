// Easing curves: map a tween's elapsed fraction (0..1) to its value fraction.
// Back and Elastic leave 0..1 on the way (overshoot); every curve maps 0 to 0
// and 1 to 1. Unset stands for "the default ease" and resolves to the
// manager's default (OutQuad unless changed).
#pragma once

#include <cstdint>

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

// t is clamped to 0..1 first. Unset evaluates as OutQuad.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
