#include "apps/spinhole/app_modes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "apps/sim/simulator.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "game/content/content.h"
#include "game/foundation/texts.h"
#include "sdk/ad_common/stand_in_options.h"

#ifdef SPINHOLE_HAS_WINDOW
#include "engine/platform/openal_audio_backend.h"
#include "engine/platform/render_stats.h"
#include "engine/platform/window_app.h"
#include "game/screens/app_focus.h"
#endif
#ifdef __EMSCRIPTEN__
#include "apps/spinhole/web_page.h"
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
    std::vector<std::string> rest;
};

Split SplitArguments(const std::vector<std::string>& args) {
    Split split;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--screenshot" && i + 1 < args.size()) {
            split.screenshot = args[++i];
        } else {
            split.rest.push_back(args[i]);
        }
    }
    return split;
}

void Usage() {
    std::fprintf(
        stderr,
        "usage: spinhole [--data-dir DIR] [--seed N] [--scene NAME] [--lang CODE]\n"
        "       spinhole sim [--seed N] [--seconds S] [--dt D] [--data-dir DIR] [--input FILE]\n"
        "                    [--autoplay] [--trace FILE] [--scene NAME] [--lang CODE]\n"
        "                    [--ads|--ads-a|--ads-b success|fail|close-early|load-error:CODE]\n"
        "       spinhole --screenshot FILE.png --seconds S [--seed N] [--autoplay] [--input "
        "FILE]\n");
}

#if defined(SPINHOLE_HAS_WINDOW) && !defined(__EMSCRIPTEN__)
// Plays until the window closes; false when no visible window can be opened. Without a
// display SDL falls back to its offscreen driver: nobody could see or touch that window.
bool PlayInWindow(const sim::SimOptions& options) {
    int console = eng::Log::AddSink(eng::Log::ConsoleSink());
    bool played = false;
    {
        eng::EngineOptions engineOptions;
        engineOptions.assetsDir =
            options.assetsDir.empty() ? SPINHOLE_ASSETS_DIR : options.assetsDir;
        engineOptions.dataDir = options.dataDir.empty() ? eng::DefaultDataDir() : options.dataDir;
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
        eng::platform::WindowAppOptions windowOptions;
        windowOptions.assetsDir = engine.assets().rootDir();
        eng::platform::WindowApp window(engine, windowOptions);
        if (window.ok() && window.window() && !window.window()->offscreen()) {
            window.onFocusChanged = [](bool focused) {
                sdk::SetHostFocus(focused);
                OnAppFocusChanged(focused);
            };
            window.onBackgroundChanged = [](bool away) { OnAppBackgroundChanged(away); };
            engine.scenes().LoadScene(options.scene);
            window.Run();
            played = true;
        }
    }
    eng::Log::RemoveSink(console);
    return played;
}
#endif

#ifdef __EMSCRIPTEN__
// The browser's loop never returns, so the engine and the window live on the heap for as
// long as the page does.
[[noreturn]] void PlayInBrowser(const sim::SimOptions& options) {
    eng::Log::AddSink(eng::Log::ConsoleSink());
    eng::EngineOptions engineOptions;
    engineOptions.assetsDir = options.assetsDir.empty() ? SPINHOLE_ASSETS_DIR : options.assetsDir;
    engineOptions.dataDir = options.dataDir.empty() ? eng::DefaultDataDir() : options.dataDir;
    eng::EnsureDirectory(engineOptions.dataDir);
    engineOptions.seed = options.seed;
    engineOptions.audioBackend = eng::platform::CreateAudioBackend();
    // Videos are shown to the player, as in the window build.
    for (auto [network, ads] :
         {std::pair{sdk::AdNetwork::A, options.adsA}, std::pair{sdk::AdNetwork::B, options.adsB}}) {
        ads.overlay = true;
        ads.frameSeconds = 1.0f / 120.0f;
        sdk::SetStandInOptions(network, ads);
    }
    auto* engine = new eng::Engine(std::move(engineOptions));
    RegisterContent(*engine);
    eng::platform::WindowAppOptions windowOptions;
    windowOptions.assetsDir = engine->assets().rootDir();
    windowOptions.window.preferEs = true;
    auto* window = new eng::platform::WindowApp(*engine, windowOptions);
    if (!window->ok()) {
        eng::Log::Error("web: no WebGL2 context; the game cannot start");
        std::exit(1);
    }
    window->onFocusChanged = [](bool focused) {
        sdk::SetHostFocus(focused);
        OnAppFocusChanged(focused);
    };
    window->onBackgroundChanged = [](bool away) { OnAppBackgroundChanged(away); };
    AttachWebPage(*engine, *window);
    engine->scenes().LoadScene(options.scene);
    window->Run();
    std::exit(0);
}
#endif

}  // namespace

int RunScreenshot(const std::vector<std::string>& args) {
    Split split = SplitArguments(args);
    sim::SimOptions options;
    options.scene = "Start";
    std::string error;
    if (split.screenshot.empty() || !sim::ParseSimArguments(split.rest, options, error) ||
        !sim::CheckSimFiles(options, error)) {
        std::fprintf(stderr, "spinhole: %s\n",
                     error.empty() ? "--screenshot needs a file" : error.c_str());
        Usage();
        return 2;
    }
#ifdef SPINHOLE_HAS_WINDOW
    int console = eng::Log::AddSink(eng::Log::ConsoleSink());
    sim::Simulator simulator(options);
    simulator.Begin();
    eng::platform::WindowAppOptions windowOptions;
    windowOptions.window.offscreen = true;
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
    std::string error;
    if (!sim::ParseSimArguments(args, options, error)) {
        std::fprintf(stderr, "spinhole: %s\n", error.c_str());
        Usage();
        return 2;
    }
#ifdef __EMSCRIPTEN__
    PlayInBrowser(options);
#elif defined(SPINHOLE_HAS_WINDOW)
    if (PlayInWindow(options)) return 0;
    std::puts(
        "spinhole: no display to open a window on; running the headless simulator with the "
        "autoplay bot");
#else
    std::puts(
        "spinhole: this build has no window; running the headless simulator with the autoplay bot");
#endif
    std::vector<std::string> simArgs{"--autoplay", "--seconds", "60", "--scene", options.scene};
    if (!options.lang.empty()) simArgs.insert(simArgs.end(), {"--lang", options.lang});
    return sim::RunSimCommand(simArgs);
}

}  // namespace spinhole::app
