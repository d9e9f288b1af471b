/*
 * Plays a recorded run back through a ReplayViewer, either in a window the player steers or as one
 * picture written to a PNG. RunReplay checks the arguments, loads the replay and picks the path; a
 * build without a window hands the file to the headless check instead. WatchInWindow owns the
 * engine, viewer and window for one viewing, and SteerWindowByViewer ties the last two together
 * with callbacks. Each viewer must Begin successfully before a window is made for it.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "apps/sim/command_line.h"
#include "apps/sim/replay_check.h"
#include "apps/spinhole/app_modes.h"
#include "apps/spinhole/game_window.h"
#include "apps/spinhole/replay_mode.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/content.h"
#include "game/foundation/texts.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_viewer.h"

#ifdef SPINHOLE_HAS_WINDOW
#include "engine/platform/openal_audio_backend.h"
#include "engine/platform/window_app.h"
#endif

#ifndef SPINHOLE_ASSETS_DIR
#define SPINHOLE_ASSETS_DIR "assets"
#endif

namespace spinhole::app {

#ifdef SPINHOLE_HAS_WINDOW
// The callbacks keep references to both arguments, so the window and the viewer must stay alive
// for as long as the window runs.
void SteerWindowByViewer(eng::platform::WindowApp& window, replay::ReplayViewer& viewer) {
    window.liveInput = &viewer.liveInput();
    window.beforeStep = [&viewer](eng::Engine&) { viewer.BeforeStep(); };
    window.holdSteps = [&viewer] { return viewer.holdRestOfFrame(); };
    window.afterEvents = [&window, &viewer] {
        viewer.Update();
        window.speed = viewer.speed();
        // A wait passed quickly needs many steps per drawn frame, even at 30 frames a second.
        const double stepsPerSecond = 1.0 / window.clock().step();
        // At double speed with 1/120 s steps this is 2 * 120 / 30, about 8 steps a frame. The
        // default stays the lower bound, so slow playback never shrinks the limit.
        window.SetMaxStepsPerFrame(
            std::max(eng::platform::FixedStepClock::kDefaultMaxStepsPerFrame,
                     static_cast<int>(std::ceil(window.speed * stepsPerSecond / 30.0))));
        if (viewer.wantsToLeave()) window.Quit();
    };
}

// Declaration order matters: locals are destroyed in reverse, so the window goes first, then the
// viewer, then the engine they both refer to.
WatchEnd WatchInWindow(replay::Replay replay, const std::string& assetsDir, const std::string& lang,
                       StatusFile status) {
    eng::EngineOptions engineOptions;
    engineOptions.assetsDir = assetsDir.empty() ? SPINHOLE_ASSETS_DIR : assetsDir;
    // No data folder: watching a run writes no save file and changes no record.
    engineOptions.audioBackend = eng::platform::CreateAudioBackend();
    eng::Engine engine(std::move(engineOptions));
    RegisterContent(engine);
    if (!lang.empty()) Texts::SetLanguage(lang, false);
    replay::ReplayViewer viewer(engine, std::move(replay));
    std::string problem;
    if (!viewer.Begin(problem)) {
        eng::Log::Error("the replay cannot be played: " + problem);
        return WatchEnd::NotPlayed;
    }
    eng::platform::WindowAppOptions windowOptions = GameWindowOptions();
    windowOptions.assetsDir = engine.assets().rootDir();
    eng::platform::WindowApp window(engine, windowOptions);
    if (!window.ok()) return WatchEnd::NotPlayed;
    SteerWindowByViewer(window, viewer);
    window.afterFrameShown = [&] { status.Update(engine, window.letterbox(), &viewer); };
    window.Run();
    // Leaving through the viewer also ends Run, by Quit, so closed() is what tells the two endings
    // apart.
    return window.closed() ? WatchEnd::WindowClosed : WatchEnd::Left;
}
#endif

// Returns 2 for refused arguments and 1 when the replay cannot be loaded or played or the picture
// fails.
int RunReplay(const std::vector<std::string>& args) {
    std::string file, assetsDir, screenshot, lang, error;
    bool hasScreenshot = false;
    double seconds = 0.0;
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "spinhole: %s\n", why.c_str());
        return 2;
    };
    if (!sim::CheckModeOptions(sim::Mode::WatchReplay, args, error)) return refuse(error);
    for (size_t i = 0; i < args.size(); ++i) {
        // Arguments are read in pairs: with i at 0, the value is args[1] and the name args[0]. A
        // name at the very end is refused, and a repeated option keeps its last value.
        if (i + 1 >= args.size()) return refuse(args[i] + " needs a value");
        const std::string& value = args[++i];
        if (args[i - 1] == "--replay") {
            file = value;
        } else if (args[i - 1] == "--assets-dir") {
            assetsDir = value;
        } else if (args[i - 1] == "--screenshot") {
            screenshot = value;
            hasScreenshot = true;
        } else if (args[i - 1] == "--lang") {
            lang = value;
            if (Texts::PackCode(lang) == 0)
                return refuse("--lang takes a language code (zh, en, ...)");
        } else {  // --seconds
            // Any name not matched above is read as seconds, so a new option needs its own branch
            // before this one.
            char* end = nullptr;
            seconds = std::strtod(value.c_str(), &end);
            // Refuses text without a number, trailing characters as in "5s", and values outside
            // the range; the negated test also catches NaN.
            if (end == value.c_str() || *end != '\0' || !(seconds >= 0.0 && seconds < 1e6))
                return refuse("--seconds takes a number of seconds");
        }
    }
    if (file.empty()) return refuse("--replay needs a file");
    if (!sim::CheckAssetsDir(assetsDir.empty() ? SPINHOLE_ASSETS_DIR : assetsDir, error) ||
        !sim::CheckReplayFile(file, error) ||
        (hasScreenshot && !sim::CheckOutputFile("--screenshot", screenshot, error)))
        return refuse(error);
    std::string problem;
    std::optional<replay::Replay> replay = replay::LoadReplayFromPath(file, problem);
    if (!replay) {
        std::fprintf(stderr, "spinhole: %s: %s\n", file.c_str(), problem.c_str());
        return 1;
    }
#ifdef SPINHOLE_HAS_WINDOW
    if (screenshot.empty()) {
        int console = eng::Log::AddSink(eng::Log::ConsoleSink());
        WatchEnd end = WatchInWindow(std::move(*replay), assetsDir, lang);
        eng::Log::RemoveSink(console);
        return end == WatchEnd::NotPlayed ? 1 : 0;
    }
    int console = eng::Log::AddSink(eng::Log::ConsoleSink());
    // Stays 1 unless the PNG is written. The inner block destroys the engine before the log sink
    // is removed, so messages from its teardown still reach the console.
    int code = 1;
    {
        eng::EngineOptions engineOptions;
        engineOptions.assetsDir = assetsDir.empty() ? SPINHOLE_ASSETS_DIR : assetsDir;
        eng::Engine engine(std::move(engineOptions));
        RegisterContent(engine);
        if (!lang.empty()) Texts::SetLanguage(lang, false);
        replay::ReplayViewer viewer(engine, std::move(*replay));
        eng::platform::WindowAppOptions windowOptions = GameWindowOptions();
        windowOptions.assetsDir = engine.assets().rootDir();
        windowOptions.window.offscreen = true;
        if (!viewer.Begin(problem)) {
            std::fprintf(stderr, "spinhole: %s not played: %s\n", file.c_str(), problem.c_str());
        } else if (eng::platform::WindowApp window(engine, windowOptions); window.ok()) {
            // Only beforeStep is connected here, so the viewer does not set the window's speed,
            // and Update has to be called by hand before rendering.
            window.beforeStep = [&viewer](eng::Engine&) { viewer.BeforeStep(); };
            window.Step(seconds);
            viewer.Update();
            code = window.RenderToPng(screenshot) ? 0 : 1;
        }
    }
    eng::Log::RemoveSink(console);
    return code;
#else
    (void)screenshot;
    (void)seconds;
    // Only the file name is passed on; the language, picture and seconds have no effect here.
    std::puts("spinhole: this build has no window; checking the replay headless instead");
    return sim::RunReplayCommand({"--replay", file});
#endif
}

}  // namespace spinhole::app
