#pragma once
// Writes the replays of a run that has just ended without holding up the frame: the bytes are
// encoded at the call, and in native builds the atomic writes (with their flushes to disk) run
// on a thread of their own. The browser build has no threads and an engine without a data
// folder keeps its files in memory: both write at the call. A new write, Wait() and the
// writer's end wait for the one before, so the files are whole whenever the next run reads them.

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace spinhole::replay {

class ReplayWriter {
public:
    ReplayWriter() = default;
    ~ReplayWriter() { Wait(); }
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Each pair: a file name in the data folder and its bytes.
    void Write(std::vector<std::pair<std::string, std::string>> files);
    void Wait();

private:
    std::thread thread_;
};

}  // namespace spinhole::replay
