#pragma once
// Writes the replays of a run that has just ended without holding up the frame: the bytes are
// encoded at the call, and the atomic writes (with their flushes to disk) run on a background
// worker (engine/platform/os/background_worker.h), natively a thread of its own. A worker
// without a thread (the browser build's) and an engine without a data folder (files kept in
// memory) write at the call. A new write, Wait() and the writer's end wait for the one before,
// so the files are whole whenever the next run reads them.
// The best run's replay is only written over a lower one (game/replay/best_replay.h).

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng::os {
class BackgroundWorker;
}

namespace spinhole::replay {

class ReplayWriter {
public:
    ReplayWriter();
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Each pair: a file name in the data folder and its bytes.
    void Write(std::vector<std::pair<std::string, std::string>> files);
    void Wait();

private:
    std::unique_ptr<eng::os::BackgroundWorker> worker_;  // made with the first write
};

}  // namespace spinhole::replay
