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

// EaseValue for a fraction strictly between 0 and 1, where a tween spends nearly every
// step. The default curve and Linear, which most tweens use, are worked out here without a
// call (the same arithmetic as in EaseValue, bit for bit); the others go through it.
inline float EaseBetween(Ease ease, float t) {
    if (ease == Ease::OutQuad) return -(t * (t - 2.0f));
    if (ease == Ease::Linear) return t;
    return EaseValue(ease, t);
}

}  // namespace eng
