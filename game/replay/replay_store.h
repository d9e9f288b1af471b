#pragma once
// Replay files in the data folder ("replays/best.rpl", "replays/last.rpl"), written through the
// same atomic path as the save files; an engine without a data folder keeps them in memory.
// A file that cannot be decoded is kept aside as "<name>.bad" (never over an earlier one).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/file_caps.h"
#include "game/replay/replay_data.h"

namespace spinhole::replay {

inline constexpr std::string_view kBestReplay = "replays/best.rpl";
inline constexpr std::string_view kLastReplay = "replays/last.rpl";

// The whole text of a file in the data folder, or nullopt when it is missing, unreadable or
// larger than `maxBytes` (the last with a warning).
std::optional<std::string> ReadDataFile(std::string_view name,
                                        size_t maxBytes = eng::file_caps::kReplay);
bool WriteDataFile(std::string_view name, const std::string& bytes);

// The replay in `name`; nullopt when there is none, or when it cannot be decoded or is larger
// than a replay may be (then it is kept aside with a warning).
std::optional<Replay> LoadReplay(std::string_view name);
bool SaveReplay(std::string_view name, const Replay& replay);
// A replay file outside the data folder (the command line's); nullopt with the reason.
std::optional<Replay> LoadReplayFromPath(const std::string& path, std::string& problem);

}  // namespace spinhole::replay
