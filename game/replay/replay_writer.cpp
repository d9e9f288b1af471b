#include "game/replay/replay_writer.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/os/background_worker.h"
#include "game/replay/best_replay.h"

namespace spinhole::replay {

ReplayWriter::ReplayWriter() = default;

ReplayWriter::~ReplayWriter() {
    Wait();
}

void ReplayWriter::Write(std::vector<std::pair<std::string, std::string>> files) {
    Wait();
    eng::Engine* engine = eng::Engine::Current();
    if (!engine) return;
    if (!worker_) worker_ = eng::os::MakeBackgroundWorker();
    if (!worker_->ownThread() || engine->dataDir().empty()) {
        for (const auto& [name, bytes] : files) WriteReplay(name, bytes);
        return;
    }
    // Paths are made here: the worker touches nothing of the engine's.
    std::vector<std::pair<std::string, std::string>> jobs;
    for (auto& [name, bytes] : files) {
        std::string path = engine->dataDir() + "/" + name;
        // A folder that cannot be made (a read-only data folder) is said as such, not as the
        // missing folder of a temporary file.
        std::string why;
        if (!eng::EnsureDirectory(std::filesystem::path(path).parent_path().string(), &why)) {
            eng::Log::Error("could not write " + path + ": its folder could not be made (" + why +
                            ")");
            continue;
        }
        jobs.emplace_back(std::move(path), std::move(bytes));
    }
    if (jobs.empty()) return;
    worker_->Post([jobs = std::move(jobs), dataDir = engine->dataDir()] {
        for (const auto& [path, bytes] : jobs) WriteReplayOnDisk(dataDir, path, bytes);
    });
}

void ReplayWriter::Wait() {
    if (worker_) worker_->Wait();
}

}  // namespace spinhole::replay
