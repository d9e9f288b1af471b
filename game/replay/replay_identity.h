#pragma once
// What a replay must match to be played back: the game's version and the content it was
// recorded with (the config tables that steer a run).

#include <cstdint>
#include <string>

#include "game/replay/replay_data.h"

namespace spinhole::replay {

std::string GameVersion();
// A hash of every config table as the running engine's assets hold them.
uint64_t ContentChecksum();
// False, with the reason, when the replay was recorded by another version or other content.
bool ReplayFitsThisGame(const Replay& replay, std::string& problem);

}  // namespace spinhole::replay
