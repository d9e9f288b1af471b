#include "apps/spinhole/app_modes.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "apps/sim/command_line.h"
#include "apps/sim/simulator.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "game/content/content.h"
#include "game/foundation/data_folder.h"
#include "game/foundation/texts.h"
#include "sdk/ad_common/stand_in_options.h"

#ifdef SPINHOLE_HAS_WINDOW
#include "apps/spinhole/game_window.h"
#include "apps/spinhole/replay_mode.h"
#include "apps/spinhole/status_file.h"
#include "engine/platform/openal_audio_backend.h"
#include "engine/platform/render_stats.h"
#include "engine/platform/window_app.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_watch.h"
#include "game/screens/app_focus.h"
#endif
#ifdef __EMSCRIPTEN__
#include "apps/spinhole/browser_session.h"
#endif

#ifndef SPINHOLE_ASSETS_DIR
#define SPINHOLE_ASSETS_DIR "assets"
#endif

namespace spinhole::app {
namespace {

// Splits the play and screenshot options out of the arguments; the rest goes to the
// simulator's parser, which knows --seed, --seconds, --autoplay, --input, --scene, ...
struct Split {
    std::string screenshot;
    std::string statusFile;   // the window's status for tests that drive it; empty: none
    int quitAfterFrames = 0;  // 0: play until the window closes
    std::string error;
    std::vector<std::string> rest;
};

Split SplitArguments(const std::vector<std::string>& args) {
    Split split;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--screenshot") {
            if (i + 1 < args.size())
                split.screenshot = args[++i];
            else
                split.error = "--screenshot needs a file";
        } else if (args[i] == "--status-file") {
            if (i + 1 < args.size() && !args[i + 1].empty())
                split.statusFile = args[++i];
            else
                split.error = "--status-file needs a file";
        } else if (args[i] == "--quit-after-frames") {
            const std::string value = i + 1 < args.size() ? args[++i] : "";
            size_t used = 0;
            int n = 0;
            try {
                n = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != value.size() || n < 1)
                split.error = "--quit-after-frames needs a whole number of frames above 0";
            else
                split.quitAfterFrames = n;
        } else {
            split.rest.push_back(args[i]);
        }
    }
    return split;
}

// A refusal: one line, exit status 2.
int Refuse(const std::string& error) {
    std::fprintf(stderr, "spinhole: %s\n", error.c_str());
    return 2;
}

#if defined(SPINHOLE_HAS_WINDOW) && !defined(__EMSCRIPTEN__)
// Taken while the program loads, before main: the start that the first frame is timed from.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

double MillisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     kProcessStart)
        .count();
}

double PeakMemoryMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Plays until the window closes; false when no visible window can be opened. Without a
// display SDL falls back to its offscreen driver: nobody could see or touch that window.
// With `quitAfterFrames`, it stops once that many frames have been shown and reports how
// long the first took to appear from the start of the program, and the peak memory; for
// that smoke run an offscreen window is as good as a visible one.
// The records screen's "watch best run" leaves play for a window of its own; play then goes on
// from the main menu, its records read again from the data folder.
// With a status file, the status is kept in it after every shown frame, while a kept run is
// watched too.
bool PlayInWindow(const sim::SimOptions& options, int quitAfterFrames,
                  const std::string& statusPath) {
    int console = eng::Log::AddSink(eng::Log::ConsoleSink());
    bool played = false;
    std::string scene = options.scene;
    for (;;) {
        std::string watch, lang = options.lang;
        bool closed = true;
        {
            eng::EngineOptions engineOptions;
            engineOptions.assetsDir =
                options.assetsDir.empty() ? SPINHOLE_ASSETS_DIR : options.assetsDir;
            engineOptions.dataDir =
                options.dataDir.empty() ? eng::DefaultDataDir(kDataFolderName) : options.dataDir;
            eng::EnsureDirectory(engineOptions.dataDir);
            engineOptions.seed = options.seed;
            engineOptions.audioBackend = eng::platform::CreateAudioBackend();
            // Videos are shown to the player: a countdown over the game and a close button.
            for (auto [network, ads] : {std::pair{sdk::AdNetwork::A, options.adsA},
                                        std::pair{sdk::AdNetwork::B, options.adsB}}) {
                ads.overlay = true;
                ads.frameSeconds = 1.0f / 120.0f;  // the window runs fixed 1/120 s steps
                sdk::SetStandInOptions(network, ads);
            }
            eng::Engine engine(std::move(engineOptions));
            RegisterContent(engine);
            if (!options.lang.empty()) Texts::SetLanguage(options.lang, false);
            eng::platform::WindowAppOptions windowOptions = GameWindowOptions();
            windowOptions.assetsDir = engine.assets().rootDir();
            eng::platform::WindowApp window(engine, windowOptions);
            const bool visible = window.window() && !window.window()->offscreen();
            if (!window.ok() || !(visible || quitAfterFrames > 0)) break;
            window.onFocusChanged = [](bool focused) {
                sdk::SetHostFocus(focused);
                OnAppFocusChanged(focused);
            };
            window.onBackgroundChanged = [](bool away) { OnAppBackgroundChanged(away); };
            replay::SetWatchHandler([&](const std::string& path) {
                watch = path;
                lang = Texts::language();
                window.Quit();
            });
            int shown = 0;
            double firstShownMs = 0;
            StatusFile status(statusPath, options.seed);
            window.afterFrameShown = [&] {
                status.Update(engine, window.letterbox());
                if (quitAfterFrames <= 0) return;
                if (++shown == 1) firstShownMs = MillisecondsSinceStart();
                if (shown >= quitAfterFrames) window.Quit();
            };
            engine.scenes().LoadScene(scene);
            window.Run();
            replay::SetWatchHandler(nullptr);
            if (quitAfterFrames > 0)
                std::printf(
                    "spinhole: %d frames shown, the first %.1f ms after start; peak memory "
                    "%.1f MB\n",
                    shown, firstShownMs, PeakMemoryMegabytes());
            played = true;
            closed = window.closed();
        }
        if (closed || watch.empty()) break;
        std::string problem;
        if (auto replay = replay::LoadReplayFromPath(watch, problem)) {
            if (WatchInWindow(std::move(*replay), options.assetsDir, lang,
                              StatusFile(statusPath, options.seed)) == WatchEnd::WindowClosed)
                break;
        } else {
            eng::Log::Warning("the best run cannot be watched: " + problem);
        }
        scene = "Start";
    }
    eng::Log::RemoveSink(console);
    return played;
}
#endif

}  // namespace

int RunScreenshot(const std::vector<std::string>& args) {
    Split split = SplitArguments(args);
    sim::SimOptions options;
    options.scene = "Start";
    std::string error;
    if (!sim::CheckModeOptions(sim::Mode::Screenshot, args, error) ||
        !(error = split.error).empty() || !sim::ParseSimArguments(split.rest, options, error) ||
        !sim::CheckOutputFile("--screenshot", split.screenshot, error) ||
        !sim::CheckSimFiles(options, error))
        return Refuse(error);
#ifdef SPINHOLE_HAS_WINDOW
    int console = eng::Log::AddSink(eng::Log::ConsoleSink());
    sim::Simulator simulator(options);
    simulator.Begin();
    eng::platform::WindowAppOptions windowOptions = GameWindowOptions();
    windowOptions.window.offscreen = true;
    windowOptions.window.size = {64, 64};  // never shown: the picture has its own target
    windowOptions.assetsDir = options.assetsDir.empty() ? SPINHOLE_ASSETS_DIR : options.assetsDir;
    eng::platform::WindowApp window(simulator.engine(), windowOptions);
    int code = 1;
    if (window.ok()) {
        while (simulator.now() + 1e-9 < options.seconds) simulator.Step();
        code = window.RenderToPng(split.screenshot) ? 0 : 1;
        std::printf("spinhole: %d draw calls, %d of them the field's\n", window.stats().drawCalls,
                    window.stats().fieldDrawCalls);
    }
    simulator.Finish();
    eng::Log::RemoveSink(console);
    return code;
#else
    std::fprintf(stderr, "spinhole: this build has no renderer for screenshots\n");
    return 1;
#endif
}

int RunPlay(const std::vector<std::string>& args) {
    sim::SimOptions options;  // shares the option names with the simulator
    options.scene = "Start";
    options.seed =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Split split = SplitArguments(args);
    std::string error = split.error;
    if (!sim::CheckModeOptions(sim::Mode::Play, args, error) || !error.empty() ||
        !sim::ParseSimArguments(split.rest, options, error))
        return Refuse(error);
#ifndef __EMSCRIPTEN__  // the page has no command line, and its folders are its own
    if (!sim::CheckSimFiles(options, error)) return Refuse(error);
#endif
#ifdef __EMSCRIPTEN__
    RunBrowserSession(options);
#elif defined(SPINHOLE_HAS_WINDOW)
    if (PlayInWindow(options, split.quitAfterFrames, split.statusFile)) return 0;
    std::puts(
        "spinhole: no display to open a window on; running the headless simulator with the "
        "autoplay bot");
#else
    std::puts(
        "spinhole: this build has no window; running the headless simulator with the autoplay bot");
#endif
    // A smoke run asked for N frames gets N steps of the simulator instead of a minute.
    const std::string seconds =
        split.quitAfterFrames > 0 ? std::to_string(split.quitAfterFrames * options.dt) : "60";
    std::vector<std::string> simArgs{"--autoplay", "--seconds", seconds, "--scene", options.scene};
    if (!options.lang.empty()) simArgs.insert(simArgs.end(), {"--lang", options.lang});
    return sim::RunSimCommand(simArgs);
}

}  // namespace spinhole::app
