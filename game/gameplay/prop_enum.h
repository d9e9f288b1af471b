#pragma once
// The seven power-up kinds. 0 is no named value and stands for "no power-up"; the config ids
// "prop_01" .. "prop_07" map to 1 .. 7 through GameUtils.

#include <cstdint>

namespace spinhole {

enum class PropEnum : int32_t {
    Whirlpool = 1,
    Burst = 2,
    Magnet = 3,
    Jump = 4,
    Reward = 5,
    Circle = 6,
    Invincibility = 7,
};

}  // namespace spinhole
