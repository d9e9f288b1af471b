#pragma once
// Owner of the player's record: loads "playerdata.json" when it is created, keeps the one live
// copy, and saves it whole after every change, merged with what other copies of the game on
// the same data folder saved meanwhile (PlayerData::MergeSaved), so no record goes back. The run
// controller reports each ended run; the skin screen reports the chosen skin. Virtual where tests
// of the callers watch the calls.

#include <cstdint>
#include <string_view>

#include "game/foundation/mono_singleton.h"
#include "game/progress/player_data.h"

namespace spinhole {

class PlayerManager : public MonoSingleton<PlayerManager> {
public:
    static constexpr std::string_view dataSavePath = "playerdata.json";

    // The live record. Readers keep the reference; changes go through the operations below.
    const PlayerData& playerData() const { return playerData_; }

    void LoadPlayerData();
    void SavePlayerData();
    // One ended run: counts it, raises the records it beats, then saves either way.
    virtual void RecordHighScore(int32_t score, int32_t round, int32_t level, float height);
    // Saves only when the selection changed.
    void SelectBallSkin(std::string_view id);
    void ClearDiedTime();
    // Folds in the record another copy of the game stored (`theirs`; `ancestor`: the file as
    // this copy last exchanged it with the shared storage) and saves the result.
    void MergeStored(const PlayerData& theirs, const PlayerData& ancestor);

protected:
    void OnInit() override { LoadPlayerData(); }

    PlayerData playerData_;
    PlayerData synced_;  // the record as last read from or written to the file
};

}  // namespace spinhole
