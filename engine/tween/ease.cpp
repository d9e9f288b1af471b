/*
 * Maps a tween's time fraction to its progress by picking the matching GLM easing function, with
 * both ends handled before the choice.
 */
#include "engine/tween/ease.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/easing.hpp>

namespace eng {

// The first test is written as a negation so that a NaN also gives 0, not just zero and negative
// fractions.
float EaseValue(Ease ease, float t) {
    // The curves reach their end points only approximately; the ends are pinned so that a
    // finished tween lands exactly on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return glm::sineEaseIn(t);
        case Ease::OutSine:
            return glm::sineEaseOut(t);
        case Ease::InOutSine:
            return glm::sineEaseInOut(t);
        case Ease::InQuad:
            return glm::quadraticEaseIn(t);
        // EaseBetween repeats this formula inline, so the two must change together. At t = 0.5 it
        // gives -(0.5 * -1.5) = 0.75, where InQuad gives 0.25.
        case Ease::OutQuad:
            return glm::quadraticEaseOut(t);
        case Ease::InOutQuad:
            return glm::quadraticEaseInOut(t);
        case Ease::InCubic:
            return glm::cubicEaseIn(t);
        case Ease::OutCubic:
            return glm::cubicEaseOut(t);
        case Ease::InOutCubic:
            return glm::cubicEaseInOut(t);
        case Ease::InQuart:
            return glm::quarticEaseIn(t);
        case Ease::OutQuart:
            return glm::quarticEaseOut(t);
        case Ease::InOutQuart:
            return glm::quarticEaseInOut(t);
        // Just above t = 0 this is about 2^-10, or 0.001, rather than 0, which is why the start is
        // pinned.
        case Ease::InExpo:
            return glm::exponentialEaseIn(t);
        case Ease::OutExpo:
            return glm::exponentialEaseOut(t);
        case Ease::InOutExpo:
            return glm::exponentialEaseInOut(t);
        // Leaves [0, 1]: at t = 0.5 it is about -0.088, and OutBack about 1.088, so a setter can
        // receive values beyond the tween's two ends.
        case Ease::InBack:
            return glm::backEaseIn(t);
        case Ease::OutBack:
            return glm::backEaseOut(t);
        case Ease::InOutBack:
            return glm::backEaseInOut(t);
        case Ease::InElastic:
            return glm::elasticEaseIn(t);
        case Ease::OutElastic:
            return glm::elasticEaseOut(t);
        case Ease::InOutElastic:
            return glm::elasticEaseInOut(t);
        case Ease::InBounce:
            return glm::bounceEaseIn(t);
        case Ease::OutBounce:
            return glm::bounceEaseOut(t);
        case Ease::InOutBounce:
            return glm::bounceEaseInOut(t);
    }
    // Reached only by a value that is none of the enumerators, which then runs linearly.
    return t;
}

}  // namespace eng
