#pragma once
// Owner of the player's record. For now only what game code reads and calls, with empty
// bodies; loading and saving come with the progress subsystem. Virtual so that tests can
// watch the calls.

#include <cstdint>

#include "game/foundation/mono_singleton.h"
#include "game/progress/player_data.h"

namespace spinhole {

class PlayerManager : public MonoSingleton<PlayerManager> {
public:
    const PlayerData& playerData() const { return playerData_; }

    // Reports one ended run: counts it and raises the records it beats, then saves.
    virtual void RecordHighScore(int32_t score, int32_t round, int32_t level, float height);

protected:
    PlayerData playerData_;
};

}  // namespace spinhole
