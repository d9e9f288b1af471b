#pragma once
// Easing curves for tweens: each maps a time fraction in [0, 1] to a progress fraction,
// with 0 -> 0 and 1 -> 1 exactly (Back and Elastic overshoot in between).

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The tweening facility's default curve.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at time fraction `t` (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

}  // namespace eng
