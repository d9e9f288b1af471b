#pragma once
// The record a skin's table row compares with its `unlockParam`. Any other `unlockType`
// value (0, for instance) means no record condition: the skin is earned by ads only.

#include <cstdint>

namespace spinhole {

enum class ShopUnlockType : int32_t {
    Score = 1,  // highScore
    Round = 2,  // maxRound
    Level = 3,  // maxLevel
};

}  // namespace spinhole
