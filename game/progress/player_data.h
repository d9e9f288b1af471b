#pragma once
// The player's saved record ("playerdata.json"): the chosen skin and the best results over
// all runs. Records only ever rise; every comparison is strict.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "game/foundation/record_fields.h"

namespace spinhole {

struct PlayerData {
    std::string ballId = "1";  // selected skin, a row id of "ShopConfig"
    float maxHeight = 0.0f;    // farthest distance from the centre, floored
    int32_t maxRound = 0;
    int32_t maxLevel = 1;
    int32_t highScore = 0;
    int32_t deadTime = 0;  // ended runs; nothing in the game reads it

    // False (and nothing changes) when `skinId` is already the selected skin.
    bool SelectSkin(std::string_view skinId);
    // Stops at the largest count rather than wrapping round.
    void AddDiedTime();
    // Raises each record the run beats; true when at least one rose. The distance is rounded
    // down first; a distance that is not a finite number is no record.
    bool RecordHighScore(int32_t score, int32_t round, int32_t level, float height);
    // Back to skin "1" with no score or distance; rounds, levels and ended runs stay.
    void Reset();
    // Folds in the record another copy of the game saved (`onDisk`, repaired as a load
    // repairs it): each best becomes the best of both; ended runs become the disk's count
    // plus this copy's since `base` (the record as this copy last read or wrote it); the
    // skin stays this copy's when it chose one since `base`, else it is the disk's (the
    // last change wins).
    void MergeSaved(PlayerData onDisk, const PlayerData& base);
    // Counts that cannot be negative (highScore, deadTime) are raised to 0; the
    // names of the fields changed, comma-separated, or empty when all were sound.
    std::string ClampNegativeCounts();

    static constexpr auto Fields() {
        using R = PlayerData;
        return std::make_tuple(Field("ballId", &R::ballId), Field("maxHeight", &R::maxHeight),
                               Field("maxRound", &R::maxRound), Field("maxLevel", &R::maxLevel),
                               Field("highScore", &R::highScore), Field("deadTime", &R::deadTime));
    }
};

}  // namespace spinhole
