#pragma once
// `spinhole sim --replay FILE`: re-simulates a replay headless (no saves, no analytics) and
// checks that it ends with the recorded score, round and level.

#include <string>
#include <vector>

#include "game/replay/replay_data.h"

namespace spinhole::sim {

struct ReplayCheckResult {
    bool played = false;  // false: refused (unreadable, another version, other content)
    bool matches = false;
    std::string problem;
    replay::ReplayOutcome recorded;
    replay::ReplayOutcome reached;
};

// Plays `replay` back in an engine of its own (on the calling thread: several threads may
// check replays at once), writing the run's trace to `traceFile` when one is given.
ReplayCheckResult CheckReplay(const replay::Replay& replay, const std::string& assetsDir = {},
                              const std::string& traceFile = {});

// The command: exit 0 when the replay matches, 1 when it does not or is refused (another
// version, a damaged file), 2 for bad arguments (among them a file that is not there or
// cannot be read).
int RunReplayCommand(const std::vector<std::string>& args);

}  // namespace spinhole::sim
