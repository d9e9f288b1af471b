/*
 * Hands the path of the kept best replay to the callback registered for the running engine; one
 * check of callback, path and file guards both the offer and the start.
 */
#include "game/replay/replay_watch.h"

#include "engine/core/engine.h"
#include "engine/core/engine_context.h"
#include "engine/core/files.h"
#include "game/replay/replay_store.h"

namespace spinhole::replay {
namespace {

std::function<void(const std::string&)>& Handler() {  // the running engine's
    struct Tag;
    return eng::PerEngine<Tag, std::function<void(const std::string&)>>();
}

std::string BestReplayPath() {
    eng::Engine* engine = eng::Engine::Current();
    // An empty path stands for no engine or no data folder, and CanWatchBestRun turns it into a
    // no.
    if (!engine || engine->dataDir().empty()) return {};
    return engine->dataDir() + "/" + std::string(kBestReplay);
}

}  // namespace

void SetWatchHandler(std::function<void(const std::string& path)> handler) {
    Handler() = std::move(handler);
}

bool CanWatchBestRun() {
    const std::string path = BestReplayPath();
    return Handler() && !path.empty() && eng::FileExists(path);
}

bool WatchBestRun() {
    if (!CanWatchBestRun()) return false;
    Handler()(BestReplayPath());
    return true;
}

}  // namespace spinhole::replay
