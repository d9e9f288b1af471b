#include "apps/spinhole/web_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/os/deferred_file_locks.h"
#include "engine/platform/window_app.h"
#include "game/content/stored_copy.h"
#include "game/replay/best_replay.h"
#include "game/replay/replay_viewer.h"
#include "game/screens/game_status.h"
#include "sdk/analytics/analytics_sdk.h"

namespace spinhole::app {
namespace {

eng::Engine* pageEngine = nullptr;
eng::platform::WindowApp* pageWindow = nullptr;
uint64_t pageSeed = 0;

// Saves are written through the atomic path into the in-memory file system; the page
// copies the data folder to IndexedDB (coalescing writes that come while one copy runs).
void SyncSavedFile(const std::string& path) {
    EM_ASM(
        {
            if (Module.spinholeFileSaved) Module.spinholeFileSaved(UTF8ToString($0));
        },
        path.c_str());
}

// Work waits for the storage's lock: the page takes it (with the next exchange).
void AskForStorageLock() {
    EM_ASM({
        if (Module.spinholeLockWanted) Module.spinholeLockWanted();
    });
}

}  // namespace

void ConnectPageStorage() {
    eng::os::InstallDeferredFileLocks(&AskForStorageLock);
}

void AttachWebPage(eng::Engine& engine, eng::platform::WindowApp& window, uint64_t seed) {
    pageEngine = &engine;
    pageWindow = &window;
    pageSeed = seed;
    // `?renderScale=max` keeps the world at the device's pixel ratio, to measure how the page
    // plays without the render scale adapting.
    const bool pinned = emscripten_run_script_int(
                            "new URLSearchParams(location.search).get('renderScale') === 'max' "
                            "? 1 : 0") != 0;
    if (pinned) {
        window.PinRenderScale(true);
        eng::Log::Info("web: the render scale is pinned at the pixel ratio (?renderScale=max)");
    }
    eng::SetFileWrittenHook(&SyncSavedFile);
}

}  // namespace spinhole::app

// The game's status (game/screens/game_status.h) as JSON, places in page (CSS) pixels from
// the canvas' top left.
extern "C" EMSCRIPTEN_KEEPALIVE const char* spinhole_status() {
    using namespace spinhole;
    static std::string text;
    if (!app::pageEngine) return "{}";
    const eng::platform::Letterbox& box = app::pageWindow->letterbox();
    StatusView view;
    view.fromScreen = [&box](glm::vec2 p) { return box.ReferenceToWindow(p); };
    view.size = glm::vec2(box.window);
    view.frontEnd = "browser";
    view.seed = app::pageSeed;
    nlohmann::json status =
        BuildGameStatus(*app::pageEngine, view, replay::ReplayViewer::watching());
    status["renderScale"] = app::pageWindow->renderScale();
    status["renderScalePinned"] = app::pageWindow->renderScalePinned();
    text = status.dump();
    return text.c_str();
}

// The page, holding the storage's lock, hands over a save file that another tab stored since
// this tab's last exchange, and the file as this tab last exchanged it ("" for none). 0 when
// it cannot be merged now (a replay's engine, without the data folder, is running): the page
// then copies nothing and asks again later.
extern "C" EMSCRIPTEN_KEEPALIVE int spinhole_merge_stored(const char* name, const char* theirs,
                                                          const char* ancestor) {
    const eng::Engine* engine = eng::Engine::Current();
    if (!engine || engine->dataDir().empty()) return 0;
    spinhole::MergeStoredCopy(name, theirs, ancestor);
    return 1;
}

// The page holds the storage's lock and has put the stored copies of the analytics log into
// the data folder: the appends kept for the lock are written to them now, then the lines
// still waiting in the analytics writer's queue.
extern "C" EMSCRIPTEN_KEEPALIVE void spinhole_write_under_lock() {
    const eng::os::DeferredLocksHeld held;
    spinhole::sdk::Analytics().Flush();
    spinhole::sdk::Analytics().Pump();
}

// The page tells whether the folder, with what spinhole_write_under_lock wrote, reached the
// storage (0: the storage refused it): when not, those appends run again at the next exchange.
extern "C" EMSCRIPTEN_KEEPALIVE void spinhole_storage_stored(int stored) {
    eng::os::DeferredLockWorkStored(stored != 0);
}

// The page, holding the storage's lock, found a best replay another tab stored: 1 when this
// tab's (`candidate`) is to take the place of the stored one (`current`), 0 when the stored one
// is the better (spinhole::replay::ReplacesBestReplay). Both are file paths; a missing file is
// no replay.
extern "C" EMSCRIPTEN_KEEPALIVE int spinhole_best_replay_replaces(const char* candidate,
                                                                  const char* current) {
    auto read = [](const char* path) -> std::optional<std::string> {
        eng::FileRead file = eng::ReadFileChecked(path, eng::file_caps::kReplay);
        if (file.status != eng::FileRead::Status::Ok) return std::nullopt;
        return std::move(file.text);
    };
    const std::optional<std::string> mine = read(candidate);
    return mine && spinhole::replay::ReplacesBestReplay(*mine, read(current)) ? 1 : 0;
}

#else

namespace spinhole::app {
void ConnectPageStorage() {}
void AttachWebPage(eng::Engine&, eng::platform::WindowApp&, uint64_t) {}
}  // namespace spinhole::app

#endif
