#pragma once
// The player's saved record: the chosen skin and the best results over all runs.

#include <cstdint>
#include <string>

namespace spinhole {

struct PlayerData {
    std::string ballId = "1";
    float maxHeight = 0.0f;
    int32_t maxRound = 0;
    int32_t maxLevel = 1;
    int32_t highScore = 0;
    int32_t deadTime = 0;
};

}  // namespace spinhole
