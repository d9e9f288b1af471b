#pragma once
// The headless simulator: runs the game on the fixed clock from a seed and scripted or
// automatic input, and writes a trace of what happened. Used by `spinhole sim`, tests and
// benchmarks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/sim/input_script.h"
#include "sdk/ad_common/stand_in_options.h"

namespace eng {
class Engine;
}

namespace spinhole::sim {

struct SimOptions {
    uint64_t seed = 1;
    double seconds = 60.0;     // game time to simulate
    float dt = 1.0f / 120.0f;  // the window build's step
    std::string dataDir;       // save files; empty: a fresh temporary folder
    std::string assetsDir;     // empty: the build's assets folder
    std::string inputFile;
    std::string traceFile;
    std::string scene = "Game";
    std::string lang;  // a language code for this run; empty: the stored setting
    bool autoplay = false;
    bool weakBot = false;           // `--autoplay=weak`: the simple steering, for short runs
    bool timing = false;            // `--timing`: also print how long the steps alone took
    double timingFrom = 0;          // `--timing-from S`: only the steps from S seconds on
    float reactionSeconds = 0.15f;  // the planning bot's delay from seeing to touching
    // How each ad network's stand-in answers (--ads, --ads-a, --ads-b); latencies are in
    // simulated frames (--ads-latency: from a load to its answer, --ads-video: a video).
    sdk::StandInOptions adsA;
    sdk::StandInOptions adsB;
};

struct SimResult {
    int score = 0;
    int round = 0;
    int level = 0;
    bool hasRelife = false;
    float maxHeight = 0;
    uint64_t frames = 0;
    uint64_t traceLines = 0;
    // Wall time of Run's steps from `timingFrom` on, without the start and the end.
    uint64_t timedFrames = 0;
    double stepMilliseconds = 0;
};

// Where a scripted or automatic finger touches, in screen pixels (origin bottom left): high
// in the middle of the screen, clear of every screen's buttons and of the in-game view's
// touch targets, so touching spins the ball and never presses a button.
inline constexpr float kTouchX = 540.0f;
inline constexpr float kTouchY = 1700.0f;

// The longest run the simulator steps: one simulated day at the default step.
inline constexpr uint64_t kMaxSimFrames = 24ull * 3600 * 120;

// Parses `sim` arguments (without the word "sim"); on error fills `error`. Rejects numbers
// that are not finite, a run longer than kMaxSimFrames steps and an unknown scene.
bool ParseSimArguments(const std::vector<std::string>& args, SimOptions& out, std::string& error);
// False (with `error`) when a path of the options cannot serve: a data folder that is not a
// folder or a new name in one (or is the root folder), an assets folder without the tables,
// an input script that is missing, too large or has a bad line, a trace that is not a plain
// file or a new one (command_line.h).
bool CheckSimFiles(const SimOptions& options, std::string& error);
// The number of steps of a run of `seconds` at `dt`; false when that is not a finite number
// of at most kMaxSimFrames.
bool SimFrameCount(double seconds, float dt, uint64_t& frames);

class Simulator {
public:
    explicit Simulator(SimOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Runs to the end of the simulated time (at most kMaxSimFrames steps, with an error in
    // the log when the options ask for more); the trace ends with its "end" line.
    SimResult Run();
    // Step by step, for tests and benchmarks: Begin once, then Step as often as wanted.
    void Begin();
    void Step();
    SimResult Finish();

    // Called with true before and false after the bot's work in each step, so that
    // benchmarks can measure the bot apart from the game.
    void MeterBot(std::function<void(bool entering)> meter);

    eng::Engine& engine();
    double now() const;
    bool traceOk() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// `spinhole sim ...`: returns the process exit code.
int RunSimCommand(const std::vector<std::string>& args);

}  // namespace spinhole::sim
