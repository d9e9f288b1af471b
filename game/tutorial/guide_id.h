#pragma once
// The four tutorial steps, in order.

#include <cstdint>

namespace spinhole {

enum class GuideId : int32_t {
    TouchAndSpinBall = 1,
    NoBlackCenter = 2,
    ScoreBallBlack = 3,
    GetProp = 4,
};

}  // namespace spinhole
