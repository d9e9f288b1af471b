/*
 * Runs the game without a window at a fixed step, driven by a script, a bot or both. RunSimCommand
 * parses and checks the arguments, then hands the options to a Simulator, whose Run goes through
 * Begin, one Step per frame, and Finish. Begin must come first, since it creates the engine that
 * Step and Finish use. Step settles the finger and the button presses, then advances the clock and
 * the engine. The frame counter is the source of time: seconds are computed as frame * dt, not
 * added up, so rounding does not build up over a long run.
 */
#include "apps/sim/simulator.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <type_traits>

#include "apps/sim/autoplay.h"
#include "apps/sim/camera_trace.h"
#include "apps/sim/command_line.h"
#include "apps/sim/guide_autoplay.h"
#include "apps/sim/replay_check.h"
#include "apps/sim/run_summary.h"
#include "apps/sim/screen_presser.h"
#include "apps/sim/trace.h"
#include "apps/sim/trace_hooks.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/float_chars.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "game/content/content.h"
#include "game/foundation/texts.h"
#include "game/replay/replay_data.h"
#include "game/replay/replay_recorder.h"

#ifndef SPINHOLE_ASSETS_DIR
#define SPINHOLE_ASSETS_DIR "assets"
#endif

namespace spinhole::sim {
namespace {

// A replay holds any run the simulator can make, and no longer one.
static_assert(kMaxSimFrames == replay::kMaxReplayFrames);

template <class T>
bool ParseNumber(const std::string& word, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return eng::ParseFloatingText(word, out) && std::isfinite(out);
    } else {
        // The whole word must be used up: for "12x" from_chars stops at the x, and the pointer
        // test refuses it. A number too large for T is refused through ec.
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
        return ec == std::errc() && ptr == word.data() + word.size();
    }
}

// mkdtemp replaces the six X's in place and creates the folder, so each call gets a name of its
// own, even with several simulators at once. Empty on failure.
std::string MakeTempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spinhole-sim-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

bool SimFrameCount(double seconds, float dt, uint64_t& frames) {
    // Rounds to the nearest step. As a float, 1/120 is slightly too large, so 10 seconds come to
    // about 1199.9999 steps; adding 0.5 before the cast gives 1200 where plain truncation would
    // give 1199. The added half is also why the limit below carries one. On false, `frames` is
    // left untouched.
    const double count = seconds / static_cast<double>(dt) + 0.5;
    // Also false for NaN: no comparison with it holds.
    if (!(count >= 0.0 && count <= static_cast<double>(kMaxSimFrames) + 0.5)) return false;
    frames = static_cast<uint64_t>(count);
    return true;
}

bool ParseSimArguments(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word, whatever it looks like, and moves the index on so that the loop
        // does not read it as an option. Several callers replace its message with one naming the
        // accepted values.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--autoplay" || a == "--autoplay=planner") {
            out.autoplay = true;
            out.weakBot = false;
        } else if (a == "--autoplay=weak") {
            out.autoplay = true;
            out.weakBot = true;
        } else if (a == "--timing") {
            out.timing = true;
        } else if (a == "--timing-from") {
            if (!value(v) || !ParseNumber(v, out.timingFrom) || !(out.timingFrom >= 0) ||
                !std::isfinite(out.timingFrom)) {
                error = "--timing-from needs a number of seconds, 0 or more";
                return false;
            }
            out.timing = true;
        } else if (a == "--reaction") {
            if (!value(v) || !ParseNumber(v, out.reactionSeconds) || !(out.reactionSeconds >= 0) ||
                out.reactionSeconds > 1.0f)
                return error = "--reaction takes seconds from 0 to 1", false;
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, out.seed))
                return error = "--seed takes a whole number", false;
        } else if (a == "--seconds") {
            if (!value(v) || !ParseNumber(v, out.seconds) || out.seconds < 0)
                return error = "--seconds takes a finite number of seconds, 0 or more", false;
        } else if (a == "--dt") {
            if (!value(v) || !ParseNumber(v, out.dt) || !(out.dt > 0.0f) || out.dt > 1.0f)
                return error = "--dt takes a step in seconds, above 0 and at most 1", false;
        } else if (a == "--data-dir" || a == "--assets-dir" || a == "--input" || a == "--trace") {
            // An empty path would quietly mean the default, or nothing at all.
            std::string SimOptions::*field = a == "--data-dir"     ? &SimOptions::dataDir
                                             : a == "--assets-dir" ? &SimOptions::assetsDir
                                             : a == "--input"      ? &SimOptions::inputFile
                                                                   : &SimOptions::traceFile;
            if (!value(out.*field)) return false;
            if ((out.*field).empty()) return error = a + " needs a path, not an empty word", false;
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--lang") {
            if (!value(out.lang) || Texts::PackCode(out.lang) == 0)
                return error = "--lang takes a language code (zh, en, ...)", false;
        } else if (a == "--ads-latency" || a == "--ads-video") {
            int frames = 0;
            const int least = a == "--ads-video" ? 1 : 0;
            if (!value(v) || !ParseNumber(v, frames) || frames < least)
                return error = a + " takes a number of frames", false;
            int sdk::StandInOptions::*field = a == "--ads-video" ? &sdk::StandInOptions::videoFrames
                                                                 : &sdk::StandInOptions::loadFrames;
            out.adsA.*field = frames;
            out.adsB.*field = frames;
        } else if (a == "--ads" || a == "--ads-a" || a == "--ads-b") {
            if (!value(v)) return false;
            // Starts from a copy of the current settings, so the frame counts of an earlier
            // --ads-latency or --ads-video survive. For plain --ads the copy comes from A, and B
            // then receives the outcome and error code alone. Later options win: "--ads fail
            // --ads-a success" leaves A succeeding and B failing.
            sdk::StandInOptions parsed = a == "--ads-b" ? out.adsB : out.adsA;
            if (!sdk::ParseVideoOutcome(v, parsed, error)) return error = a + ": " + error, false;
            if (a != "--ads-b") out.adsA = parsed;
            if (a != "--ads-a") {
                out.adsB.outcome = parsed.outcome;
                out.adsB.loadErrorCode = parsed.loadErrorCode;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop because --seconds and --dt may come in either order or be left at
    // their defaults. The count is dropped; Run works it out again.
    uint64_t frames = 0;
    if (!SimFrameCount(out.seconds, out.dt, frames)) {
        error = "--seconds and --dt ask for more than " + std::to_string(kMaxSimFrames) +
                " steps; a run is at most " + std::to_string(kMaxSimFrames) +
                " steps (one simulated day at 1/120 s)";
        return false;
    }
    if (std::find(kSceneNames.begin(), kSceneNames.end(), out.scene) == kSceneNames.end()) {
        error = "--scene takes Start or Game, not '" + out.scene + "'";
        return false;
    }
    return true;
}

// Touches the disk, so it runs after the parsing. An empty path means that the option was not
// given and is skipped, except for the assets, where the default folder is tested in its place.
bool CheckSimFiles(const SimOptions& options, std::string& error) {
    if (!options.dataDir.empty() && !CheckDataDir(options.dataDir, error)) return false;
    if (!CheckAssetsDir(options.assetsDir.empty() ? SPINHOLE_ASSETS_DIR : options.assetsDir, error))
        return false;
    if (!options.inputFile.empty() && !CheckInputScript(options.inputFile, error)) return false;
    if (!options.traceFile.empty() && !CheckOutputFile("--trace", options.traceFile, error))
        return false;
    return true;
}

struct Simulator::State {
    SimOptions options;
    std::string dataDir;
    // True when Begin chose a temporary folder; the destructor then deletes it. A folder named in
    // the options is left alone.
    bool ownsDataDir = false;
    std::unique_ptr<eng::Engine> engine;
    TraceWriter trace;
    std::unique_ptr<TraceHooks> hooks;
    InputScript script;
    std::vector<bool> pressed;
    AutoplayBot bot;
    std::function<void(bool)> botMeter;
    ScreenPresser presser;
    GuideAutoplay guideBot;
    CameraTrace cameraTrace;
    bool touching = false;
    uint64_t frame = 0;

    // `o` is moved from first, so the trace and the bot read the member `options` instead. That
    // works because members are initialised in the order of their declaration: options has to stay
    // above both.
    explicit State(SimOptions o)
        : options(std::move(o)),
          trace(options.traceFile),
          bot(options.weakBot ? Steering::Weak : Steering::Planner,
              PlannerOptions{.reactionSeconds = options.reactionSeconds}) {}
};

Simulator::Simulator(SimOptions options) : state_(std::make_unique<State>(std::move(options))) {}

Simulator::~Simulator() {
    if (!state_) return;
    // The hooks were built on the engine and the trace, so they go first. The engine follows,
    // before the temporary folder is deleted, so that its data folder does not vanish while it
    // still exists.
    state_->hooks.reset();
    state_->engine.reset();
    if (state_->ownsDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(state_->dataDir, ec);
    }
}

eng::Engine& Simulator::engine() {
    return *state_->engine;
}
double Simulator::now() const {
    return static_cast<double>(state_->frame) * state_->options.dt;
}
// The callback is called with true just before the bot's steering decides and with false just
// after, so it brackets that work alone and not the tutorial logic.
void Simulator::MeterBot(std::function<void(bool entering)> meter) {
    state_->botMeter = std::move(meter);
}
bool Simulator::traceOk() const {
    return state_->trace.ok();
}

void Simulator::Begin() {
    State& s = *state_;
    s.dataDir = s.options.dataDir;
    if (s.dataDir.empty()) {
        s.dataDir = MakeTempDataDir();
        s.ownsDataDir = true;
    } else {
        eng::EnsureDirectory(s.dataDir);
    }
    eng::EngineOptions engineOptions;
    engineOptions.assetsDir =
        s.options.assetsDir.empty() ? SPINHOLE_ASSETS_DIR : s.options.assetsDir;
    engineOptions.dataDir = s.dataDir;
    engineOptions.seed = s.options.seed;
    // The ad SDK stand-ins count their latencies in this run's frames.
    s.options.adsA.frameSeconds = s.options.dt;
    s.options.adsB.frameSeconds = s.options.dt;
    s.options.adsA.overlay = s.options.adsB.overlay = false;
    sdk::SetStandInOptions(sdk::AdNetwork::A, s.options.adsA);
    sdk::SetStandInOptions(sdk::AdNetwork::B, s.options.adsB);
    s.engine = std::make_unique<eng::Engine>(std::move(engineOptions));
    s.hooks = std::make_unique<TraceHooks>(*s.engine, s.trace);

    if (!s.options.inputFile.empty()) {
        if (auto text = eng::ReadTextFile(s.options.inputFile, eng::file_caps::kInputScript)) {
            s.script = ParseInputScript(*text);
            for (auto& e : s.script.errors)
                eng::Log::Error("input file " + s.options.inputFile + ", " + e);
        } else {
            eng::Log::Error("input file not found: " + s.options.inputFile);
        }
    }
    s.pressed.assign(s.script.presses.size(), false);

    RegisterContent(*s.engine);
    // For this run only: the stored language setting is left as it is.
    if (!s.options.lang.empty()) Texts::SetLanguage(s.options.lang, false);
    s.trace.SetClock(0, 0);
    s.engine->scenes().LoadScene(s.options.scene);
}

void Simulator::Step() {
    State& s = *state_;
    const double t = now();
    bool wantTouch = false;
    // Spans include their start and not their end. With steps of 1/120 s, "touch 0 0.05" holds for
    // the six steps from t = 0 to about 0.0417 and lifts in the seventh. Overlapping spans act as
    // one hold.
    for (auto& span : s.script.touches) wantTouch = wantTouch || (t >= span.start && t < span.end);
    if (s.options.autoplay) {
        if (s.botMeter) s.botMeter(true);
        const bool steered = s.bot.WantsTouch(*s.engine);
        if (s.botMeter) s.botMeter(false);
        // A tutorial step on screen decides the bot's finger; otherwise the steering does.
        // The steering still watches every frame, so that it knows the ball's motion.
        const std::optional<bool> guideTouch = s.guideBot.Touch(*s.engine, s.touching);
        // The two sources are joined with "or": the bot can add a touch to the script's, but
        // cannot lift a finger the script holds down.
        wantTouch = wantTouch || (guideTouch ? *guideTouch : steered);
    }
    // The input gets an event on a change alone; a finger that stays down or up queues nothing.
    if (wantTouch != s.touching) {
        s.touching = wantTouch;
        if (wantTouch)
            s.engine->input().QueuePointerDown({kTouchX, kTouchY});
        else
            s.engine->input().QueuePointerUp({kTouchX, kTouchY});
    }
    for (size_t i = 0; i < s.script.presses.size(); ++i) {
        // A press fires once, in the first step whose time has reached it, so an AT between two
        // steps waits for the later one. Several due in one step fire in file order.
        if (s.pressed[i] || t < s.script.presses[i].at) continue;
        s.pressed[i] = true;
        PressScreenHandler(*s.engine, s.script.presses[i].screen, s.script.presses[i].handler);
    }
    if (s.options.autoplay) s.presser.Press(*s.engine);
    // Advanced before the frame runs, so what is traced inside it carries the time at its end. The
    // script's spans and presses above used the time at its start.
    ++s.frame;
    s.trace.SetClock(static_cast<double>(s.frame) * s.options.dt, s.frame);
    s.engine->Frame(s.options.dt);
    s.cameraTrace.AfterFrame(*s.engine, s.trace, s.frame);
}

SimResult Simulator::Finish() {
    State& s = *state_;
    SimResult result;
    ReadRunSummary(*s.engine, result);
    result.frames = s.frame;
    auto line = s.trace.Line("end");
    line["score"] = result.score;
    line["round"] = result.round;
    line["level"] = result.level;
    line["hasRelife"] = result.hasRelife;
    line["maxHeight"] = TraceWriter::Round(result.maxHeight);
    s.trace.Write(line);
    s.trace.Flush();
    // The last run's replay is written on a thread of its own: the data folder is whole
    // once the simulation reports its end.
    replay::ReplayRecorder::WaitForWrites();
    result.traceLines = s.trace.linesWritten();
    return result;
}

SimResult Simulator::Run() {
    Begin();
    uint64_t frames = kMaxSimFrames;
    if (!SimFrameCount(state_->options.seconds, state_->options.dt, frames)) {
        // ParseSimArguments refuses such values, so this serves callers that set the options
        // directly. NaN and lengths of zero or less run nothing; a length too great, or a dt of 0
        // with positive seconds, is cut to the maximum.
        frames = (std::isnan(state_->options.seconds) || std::isnan(state_->options.dt) ||
                  state_->options.seconds <= 0)
                     ? 0
                     : kMaxSimFrames;
        eng::Log::Error("simulator: " + std::to_string(state_->options.seconds) +
                        " s at steps of " + std::to_string(state_->options.dt) +
                        " s is not a run of at most " + std::to_string(kMaxSimFrames) +
                        " steps; running " + std::to_string(frames));
    }
    // The timed steps: all of them, or those from `timingFrom` on (the code warmed up).
    uint64_t untimed = 0;
    // At 1/120 s, 10 seconds with a timingFrom of 2 give 1200 steps: 240 run untimed and 960
    // timed. A start beyond the end leaves none to time, and RunSimCommand then prints 0 per
    // frame.
    if (!SimFrameCount(state_->options.timingFrom, state_->options.dt, untimed)) untimed = frames;
    untimed = std::min(untimed, frames);
    for (uint64_t i = 0; i < untimed; ++i) Step();
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t i = untimed; i < frames; ++i) Step();
    const std::chrono::duration<double, std::milli> stepping =
        std::chrono::steady_clock::now() - start;
    SimResult result = Finish();
    result.timedFrames = frames - untimed;
    result.stepMilliseconds = stepping.count();
    return result;
}

int RunSimCommand(const std::vector<std::string>& args) {
    if (AsksForHelp(args)) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    // Looked for before the option check, because the simulator's own table does not have --replay
    // and would refuse it.
    for (const std::string& a : args)
        if (a == "--replay") return RunReplayCommand(args);
    SimOptions options;
    std::string error;
    if (!CheckModeOptions(Mode::Sim, args, error) || !ParseSimArguments(args, options, error) ||
        !CheckSimFiles(options, error)) {
        std::fprintf(stderr, "spinhole sim: %s\n", error.c_str());
        return 2;
    }
    // The trace has every line; the console shows what needs attention.
    int console = eng::Log::AddSink(
        [sink = eng::Log::ConsoleSink()](eng::LogLevel level, std::string_view text) {
            if (level != eng::LogLevel::Info) sink(level, text);
        });
    Simulator simulator(options);
    SimResult r = simulator.Run();
    eng::Log::RemoveSink(console);
    // Known after the run alone, so it gives exit code 1 and not the 2 of bad arguments; the
    // result line is not printed then.
    if (!simulator.traceOk()) {
        std::fprintf(stderr, "spinhole sim: could not write the trace %s\n",
                     options.traceFile.c_str());
        return 1;
    }
    std::printf("score %d, round %d, level %d, continued %s, farthest %.1f, %llu frames\n", r.score,
                r.round, r.level, r.hasRelife ? "yes" : "no", static_cast<double>(r.maxHeight),
                static_cast<unsigned long long>(r.frames));
    // The same stretch timed in the browser build and natively (bench/README.md).
    if (options.timing)
        std::printf(
            "stepped %llu frames in %.1f ms, %.2f us per frame\n",
            static_cast<unsigned long long>(r.timedFrames), r.stepMilliseconds,
            r.timedFrames ? 1000.0 * r.stepMilliseconds / static_cast<double>(r.timedFrames) : 0.0);
    return 0;
}

}  // namespace spinhole::sim
