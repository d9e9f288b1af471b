#pragma once
// The four tutorial steps, in order.

#include <cstdint>
#include <string_view>

namespace spinhole {

enum class GuideId : int32_t {
    TouchAndSpinBall = 1,
    NoBlackCenter = 2,
    ScoreBallBlack = 3,
    GetProp = 4,
};

// The step's name as written in log lines ("GetProp"); the number itself for other values.
std::string_view GuideIdName(GuideId id);

}  // namespace spinhole
