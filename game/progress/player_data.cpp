/*
 * Holds the rules by which a player's progress may change, working on memory only. Records only
 * rise in RecordHighScore and MergeSaved, and the updating methods report what changed through
 * their return value, where they have one.
 */
#include "game/progress/player_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace spinhole {

bool PlayerData::SelectSkin(std::string_view skinId) {
    if (skinId == ballId) return false;
    ballId.assign(skinId.begin(), skinId.end());
    return true;
}

void PlayerData::AddDiedTime() {
    // Stops at the largest int32_t, since incrementing past it would be undefined behaviour.
    if (deadTime < std::numeric_limits<int32_t>::max()) ++deadTime;
}

// Returns the names of the fields it set to 0, such as "highScore, deadTime", or an empty string
// when nothing was negative.
std::string PlayerData::ClampNegativeCounts() {
    std::string changed;
    auto clamp = [&](int32_t& value, const char* name) {
        if (value >= 0) return;
        value = 0;
        if (!changed.empty()) changed += ", ";
        changed += name;
    };
    clamp(highScore, "highScore");
    clamp(deadTime, "deadTime");
    return changed;
}

bool PlayerData::RecordHighScore(int32_t score, int32_t round, int32_t level, float height) {
    bool rose = false;
    if (score > highScore) {
        highScore = score;
        rose = true;
    }
    if (round > maxRound) {
        maxRound = round;
        rose = true;
    }
    if (level > maxLevel) {
        maxLevel = level;
        rose = true;
    }
    // A NaN or infinite distance would poison the file (JSON has no such numbers).
    const float floored = std::floor(height);
    // Compares whole units: 41.8 is stored as 41, and a later 41.9 is no new record.
    if (std::isfinite(floored) && floored > maxHeight) {
        maxHeight = floored;
        rose = true;
    }
    return rose;
}

void PlayerData::MergeSaved(PlayerData onDisk, const PlayerData& base) {
    onDisk.ClampNegativeCounts();
    highScore = std::max(highScore, onDisk.highScore);
    maxRound = std::max(maxRound, onDisk.maxRound);
    maxLevel = std::max(maxLevel, onDisk.maxLevel);
    maxHeight = std::max(maxHeight, onDisk.maxHeight);
    // Only the runs added since base go on top of the disk's count. Example: base 10, own 13 and
    // disk 12 give 12 + 3 = 15. The 64-bit sum cannot overflow before it is clamped.
    const int64_t ownRuns = int64_t{deadTime} - int64_t{base.deadTime};
    deadTime = static_cast<int32_t>(std::clamp<int64_t>(int64_t{onDisk.deadTime} + ownRuns, 0,
                                                        std::numeric_limits<int32_t>::max()));
    // A skin changed since base wins; otherwise the one on disk is taken.
    if (ballId == base.ballId) ballId = std::move(onDisk.ballId);
}

void PlayerData::Reset() {
    ballId = "1";
    highScore = 0;
    maxHeight = 0.0f;
}

}  // namespace spinhole
