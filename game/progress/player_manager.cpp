/*
 * Each change edits the live record first, then a save folds in what the file holds by now. The
 * synced copy is the base of that merge: the difference between live and synced is what this copy
 * alone has added.
 */
#include "game/progress/player_manager.h"

#include "engine/core/log.h"
#include "game/foundation/json_save_utils.h"

namespace spinhole {

void PlayerManager::LoadPlayerData() {
    playerData_ = JsonSaveUtils::LoadJson<PlayerData>(dataSavePath);
    if (const std::string fixed = playerData_.ClampNegativeCounts(); !fixed.empty())
        eng::Log::Warning("save file " + std::string(dataSavePath) + ": negative " + fixed +
                          " read as 0");
    synced_ = playerData_;
}

void PlayerManager::SavePlayerData() {
    const bool saved = JsonSaveUtils::MergeAndSaveJson(
        dataSavePath, playerData_, [this](const PlayerData& onDisk, PlayerData& live) {
            live.MergeSaved(onDisk, synced_);
            synced_ = onDisk;  // what is on disk now holds none of this copy's changes yet
            // The merge reads a negative count on disk as 0, so the base must too: a base of -3
            // under a live count of 1 would pass for 4 new runs.
            synced_.ClampNegativeCounts();
        });
    // After a failed write the base stays behind, so the next save still sees this copy's changes
    // as unsaved.
    if (saved) synced_ = playerData_;
}

void PlayerManager::RecordHighScore(int32_t score, int32_t round, int32_t level, float height) {
    playerData_.AddDiedTime();
    playerData_.RecordHighScore(score, round, level, height);
    SavePlayerData();
}

void PlayerManager::SelectBallSkin(std::string_view id) {
    if (playerData_.SelectSkin(id)) SavePlayerData();
}

void PlayerManager::MergeStored(const PlayerData& theirs, const PlayerData& ancestor) {
    PlayerData base = ancestor;
    base.ClampNegativeCounts();
    playerData_.MergeSaved(theirs, base);
    if (JsonSaveUtils::SaveJson(dataSavePath, playerData_)) synced_ = playerData_;
}

void PlayerManager::ClearDiedTime() {
    playerData_.deadTime = 0;
    SavePlayerData();
}

}  // namespace spinhole
