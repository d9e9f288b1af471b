#pragma once
// The best run's replay ("replays/best.rpl") follows the best score. Copies of the game on one
// data folder (two windows, a window and the simulator, browser tabs on one storage) each
// decide at a run's end whether it beat the best replay they read when the run began; another
// copy may have kept a better one since. So the best replay is only ever written over a lower
// one, read back while the folder's save lock is held: the replay of the higher best wins,
// whichever copy writes last, as the saves keep the best score of both.

#include <optional>
#include <string>
#include <string_view>

namespace spinhole::replay {

// Whether the replay file `candidate` may take the place of `current` as the best run's: there
// is no current one or it cannot be decoded, the candidate scores more, or it is a later end of
// the same run (same seed) that lasted no shorter and scores no less. A candidate that cannot
// be decoded never does.
bool ReplacesBestReplay(std::string_view candidate, const std::optional<std::string>& current);

// Writes the replay `bytes` as the data file `name` through the engine (main thread), as
// WriteDataFile does; the best replay only where it replaces the one there.
bool WriteReplay(std::string_view name, const std::string& bytes);

// The same for the file `path` inside the data folder `dataDir` on disk, from any thread (it
// touches nothing of the engine's). A damaged best replay in the way is kept aside first.
bool WriteReplayOnDisk(const std::string& dataDir, const std::string& path,
                       const std::string& bytes);

}  // namespace spinhole::replay
