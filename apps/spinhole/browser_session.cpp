#include "apps/spinhole/browser_session.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "apps/sim/simulator.h"
#include "apps/spinhole/game_window.h"
#include "apps/spinhole/replay_mode.h"
#include "apps/spinhole/web_page.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/openal_audio_backend.h"
#include "engine/platform/window_app.h"
#include "game/content/content.h"
#include "game/foundation/data_folder.h"
#include "game/foundation/texts.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_viewer.h"
#include "game/replay/replay_watch.h"
#include "game/screens/app_focus.h"
#include "sdk/ad_common/stand_in_options.h"

#ifndef SPINHOLE_ASSETS_DIR
#define SPINHOLE_ASSETS_DIR "assets"
#endif

namespace spinhole::app {
namespace {

// What the page runs now: a playing engine, or one that plays a replay back. Only one engine
// lives at a time; a switch happens between two display frames, never inside a frame.
struct Session {
    sim::SimOptions options;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::platform::WindowApp> window;
    std::unique_ptr<replay::ReplayViewer> viewer;  // while a replay plays
    std::string watch;                             // a replay asked for, taken after the frame
    std::string watchLang;                         // the language it was asked for in
};

Session* session = nullptr;

void TearDown() {
    replay::SetWatchHandler(nullptr);
    session->viewer.reset();  // before its engine
    session->window.reset();  // the GL context goes before the engine's assets
    session->engine.reset();
}

eng::EngineOptions BaseEngineOptions() {
    eng::EngineOptions engineOptions;
    engineOptions.assetsDir =
        session->options.assetsDir.empty() ? SPINHOLE_ASSETS_DIR : session->options.assetsDir;
    engineOptions.audioBackend = eng::platform::CreateAudioBackend();
    return engineOptions;
}

bool OpenWindow() {
    eng::platform::WindowAppOptions windowOptions = GameWindowOptions();
    windowOptions.assetsDir = session->engine->assets().rootDir();
    windowOptions.window.preferEs = true;
    session->window = std::make_unique<eng::platform::WindowApp>(*session->engine, windowOptions);
    if (!session->window->ok()) return false;
    session->window->onFocusChanged = [](bool focused) {
        sdk::SetHostFocus(focused);
        OnAppFocusChanged(focused);
    };
    session->window->onBackgroundChanged = [](bool away) { OnAppBackgroundChanged(away); };
    AttachWebPage(*session->engine, *session->window, session->options.seed);
    return true;
}

void StartPlay(const std::string& scene) {
    eng::EngineOptions engineOptions = BaseEngineOptions();
    engineOptions.dataDir = session->options.dataDir.empty() ? eng::DefaultDataDir(kDataFolderName)
                                                             : session->options.dataDir;
    eng::EnsureDirectory(engineOptions.dataDir);
    engineOptions.seed = session->options.seed;
    session->engine = std::make_unique<eng::Engine>(std::move(engineOptions));
    RegisterContent(*session->engine);
    if (!session->options.lang.empty()) Texts::SetLanguage(session->options.lang, false);
    if (!OpenWindow()) {
        eng::Log::Error("web: no WebGL2 context; the game cannot start");
        EM_ASM({
            if (Module.spinholeNoWebGL2) Module.spinholeNoWebGL2();
        });
        std::exit(1);
    }
    replay::SetWatchHandler([](const std::string& path) {
        session->watch = path;
        session->watchLang = Texts::language();
    });
    session->engine->scenes().LoadScene(scene);
    session->window->Begin();
    // For the page's start-up figures (performance marks beside the page's own).
    EM_ASM(performance.mark('spinhole-first-frame'));
}

// False (logged) when the replay cannot be played: play goes on as it was.
bool StartWatch(const std::string& path) {
    std::string problem;
    std::optional<replay::Replay> replay = replay::LoadReplayFromPath(path, problem);
    if (!replay) {
        eng::Log::Warning("the best run cannot be watched: " + problem);
        return false;
    }
    TearDown();
    // No data folder: watching a run writes no save file and changes no record.
    session->engine = std::make_unique<eng::Engine>(BaseEngineOptions());
    RegisterContent(*session->engine);
    Texts::SetLanguage(session->watchLang, false);
    session->viewer = std::make_unique<replay::ReplayViewer>(*session->engine, std::move(*replay));
    if (!session->viewer->Begin(problem) || !OpenWindow()) {
        eng::Log::Warning("the best run cannot be watched: " + problem);
        TearDown();
        StartPlay("Start");
        return false;
    }
    SteerWindowByViewer(*session->window, *session->viewer);
    session->window->Begin();
    return true;
}

void PageFrame(void*) {
    session->window->RunOneFrame();
    if (session->viewer && session->viewer->wantsToLeave()) {
        TearDown();
        StartPlay("Start");  // its records read again from the data folder
    } else if (!session->watch.empty()) {
        const std::string path = std::exchange(session->watch, {});
        StartWatch(path);
    }
}

}  // namespace

void RunBrowserSession(const sim::SimOptions& options) {
    eng::Log::AddSink(eng::Log::ConsoleSink());
    ConnectPageStorage();
    // Lives for as long as the page does.
    session = new Session{options, nullptr, nullptr, nullptr, {}, {}};
    // Videos are shown to the player, as in the window build.
    for (auto [network, ads] :
         {std::pair{sdk::AdNetwork::A, options.adsA}, std::pair{sdk::AdNetwork::B, options.adsB}}) {
        ads.overlay = true;
        ads.frameSeconds = 1.0f / 120.0f;
        sdk::SetStandInOptions(network, ads);
    }
    StartPlay(options.scene);
    // The browser calls back once per display frame; this never returns.
    emscripten_set_main_loop_arg(&PageFrame, nullptr, 0, 1);
    std::exit(0);
}

}  // namespace spinhole::app

#endif
