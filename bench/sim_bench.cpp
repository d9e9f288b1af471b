// The simulator at full field load: an invincible ball played by the bot, run until the
// spawner has reached its caps (barriers at the level's maximum, the score-ball cap full,
// the prop cells filled, spike rings flying), then measured frame by frame.
//
// Prints simulated frames per second, microseconds per frame, and heap allocations per
// steady frame. Two kinds of frame are counted apart: those in which burst fragments are
// made (the burst power-up creates them afresh), and those that create any other scene
// object or component (a pool growing past its busiest moment so far, a floating text
// made anew because its pool keeps at most 10, the magnet component added again).
//
// For an instruction count of the game alone (scripts/perf does this): the frames after the
// warm-up are instrumented, and only inside Engine::Frame, which leaves out the bot's
// decisions made between frames:
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
//       --toggle-collect='eng::Engine::Frame(float)' bench/sim_bench --frames 2000
// The autoplay bot's own share is timed apart (bot_us_per_frame); for its instructions alone,
// toggle on '*AutoplayBot::WantsTouch*' instead.
// To see where steady frames allocate: bench/sim_bench --frames 20000 --alloc-sites
// With --frames, --weak-bot plays today's simple steering instead of the planner.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <valgrind/callgrind.h>

#include "apps/sim/simulator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/game_control.h"
#include "support/alloc_counter.h"
#include "support/passed_tutorial_folder.h"

namespace {

using spinhole::sim::SimOptions;
using spinhole::sim::Simulator;

constexpr double kWarmUpSeconds = 400.0;  // past level 15, with every timer run many times

struct FieldLoad {
    int scoreBalls = 0;
    int barriers = 0;
    int level = 0;
    size_t objects = 0;  // scene objects and components alive, pooled ones included
};

FieldLoad ReadLoad() {
    FieldLoad load;
    if (spinhole::BallManager::HasInstance()) {
        const auto* m = spinhole::BallManager::instance();
        load.scoreBalls = m->scoreBallCount;
        load.barriers = m->curBarrierCount;
    }
    if (spinhole::GameControl::HasInstance())
        load.level = spinhole::GameControl::instance()->gameData().level;
    load.objects = eng::ObjectTable::LiveCount();
    return load;
}

// Frames of one kind and the heap allocations made in them.
struct FrameTally {
    uint64_t frames = 0;
    uint64_t allocations = 0;
    void Add(uint64_t n) {
        ++frames;
        allocations += n;
    }
    double PerFrame() const {
        return frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    }
};

enum class FrameKind { Steady, Burst, Creating };

// Steps the simulator one frame at a time and sorts the frames by what they made.
class FrameSorter {
public:
    FrameSorter() {
        spinhole::BallManager::SetSpawnObserver(
            [this](const std::string&, const std::string& id, float, float, float) {
                fragmentsMade_ += id.empty();  // burst fragments have no ball id
            });
    }
    ~FrameSorter() { spinhole::BallManager::SetSpawnObserver(nullptr); }
    FrameSorter(const FrameSorter&) = delete;
    FrameSorter& operator=(const FrameSorter&) = delete;

    FrameKind Step(Simulator& sim) {
        const uint64_t fragmentsBefore = fragmentsMade_;
        const uint64_t objectsBefore = eng::ObjectTable::CreatedCount();
        bench::AllocationScope scope;
        sim.Step();
        const uint64_t allocations = scope.count();
        FrameKind kind = FrameKind::Steady;
        if (fragmentsMade_ != fragmentsBefore)
            kind = FrameKind::Burst;
        else if (eng::ObjectTable::CreatedCount() != objectsBefore)
            kind = FrameKind::Creating;
        Tally(kind).Add(allocations);
        return kind;
    }

    FrameTally& Tally(FrameKind kind) {
        return kind == FrameKind::Steady ? steady_ : kind == FrameKind::Burst ? burst_ : creating_;
    }

private:
    uint64_t fragmentsMade_ = 0;
    FrameTally steady_, burst_, creating_;
};

// Time spent in the bot, summed over the frames it is attached for.
struct BotClock {
    std::chrono::steady_clock::time_point entered;
    std::chrono::duration<double> total{0};
    void Attach(Simulator& sim) {
        sim.MeterBot([this](bool entering) {
            const auto now = std::chrono::steady_clock::now();
            if (entering)
                entered = now;
            else
                total += now - entered;
        });
    }
};

// With `weakBot`, today's simple steering plays instead of the planner: the field the exact
// gate of scripts/perf was measured on, which stays put as the planner changes.
std::unique_ptr<Simulator> WarmSimulator(bool weakBot = false) {
    SimOptions options;
    options.seed = 12;
    // A data folder where the tutorial has been passed: its pauses and its help to a first
    // run are not what is measured, and they change as the tutorial does.
    static const bench::PassedTutorialFolder data("spinhole-sim-bench");
    options.dataDir = data.path.string();
    options.autoplay = true;
    options.weakBot = weakBot;
    auto sim = std::make_unique<Simulator>(options);
    sim->Begin();
    spinhole::GameControl::instance()->debugMode = true;  // the run never ends
    while (sim->now() < kWarmUpSeconds) sim->Step();
    return sim;
}

void BM_SimulatedFrame(benchmark::State& state) {
    eng::Log::ClearSinks();
    auto sim = WarmSimulator();
    FrameSorter sorter;
    BotClock bot;
    bot.Attach(*sim);
    uint64_t frames = 0;
    for (auto _ : state) {
        sorter.Step(*sim);
        ++frames;
    }
    const FieldLoad load = ReadLoad();
    const FrameTally& steady = sorter.Tally(FrameKind::Steady);
    const FrameTally& burst = sorter.Tally(FrameKind::Burst);
    const FrameTally& creating = sorter.Tally(FrameKind::Creating);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["steady_frames"] = static_cast<double>(steady.frames);
    state.counters["allocs_per_steady_frame"] = steady.PerFrame();
    state.counters["burst_frames"] = static_cast<double>(burst.frames);
    state.counters["allocs_per_burst_frame"] = burst.PerFrame();
    state.counters["creating_frames"] = static_cast<double>(creating.frames);
    state.counters["allocs_per_creating_frame"] = creating.PerFrame();
    state.counters["bot_us_per_frame"] = 1e6 * bot.total.count() / static_cast<double>(frames);
    state.counters["score_balls"] = load.scoreBalls;
    state.counters["barriers"] = load.barriers;
    state.counters["level"] = load.level;
}
BENCHMARK(BM_SimulatedFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A fixed number of frames without the benchmark library's timing loop, for callgrind; with
// `recordSites`, also where the steady frames allocate.
int RunFrames(long frames, bool recordSites, bool weakBot) {
    eng::Log::ClearSinks();
    auto sim = WarmSimulator(weakBot);
    const FieldLoad load = ReadLoad();
    FrameSorter sorter;
    BotClock bot;
    bot.Attach(*sim);
    std::vector<bool> steadyFrame(static_cast<size_t>(frames), false);
    if (recordSites) bench::StartRecordingAllocationSites();
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;  // no-ops outside valgrind
    for (long i = 0; i < frames; ++i) {
        bench::SetAllocationTag(static_cast<uint64_t>(i));
        steadyFrame[static_cast<size_t>(i)] = sorter.Step(*sim) == FrameKind::Steady;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (recordSites) bench::StopRecordingAllocationSites();
    const FieldLoad end = ReadLoad();
    std::printf(
        "%ld frames from level %d (%d score balls, %d barriers, %zu objects) to level %d (%d "
        "score balls, %d barriers, %zu objects): %.2f us per frame\n",
        frames, load.level, load.scoreBalls, load.barriers, load.objects, end.level, end.scoreBalls,
        end.barriers, end.objects, seconds * 1e6 / static_cast<double>(frames));
    std::printf("  of which the autoplay bot: %.2f us per frame\n",
                bot.total.count() * 1e6 / static_cast<double>(frames));
    const std::pair<const char*, FrameKind> kinds[] = {{"steady", FrameKind::Steady},
                                                       {"burst", FrameKind::Burst},
                                                       {"creating", FrameKind::Creating}};
    for (const auto& [name, kind] : kinds) {
        const FrameTally& tally = sorter.Tally(kind);
        std::printf("  %-8s frames: %8llu, %.4f allocations per frame (%llu in all)\n", name,
                    static_cast<unsigned long long>(tally.frames), tally.PerFrame(),
                    static_cast<unsigned long long>(tally.allocations));
    }
    if (recordSites)
        bench::PrintAllocationSites(stdout, 400, [&](uint64_t tag) {
            return tag < steadyFrame.size() && steadyFrame[static_cast<size_t>(tag)];
        });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool recordSites = false;
    bool weakBot = false;
    for (int i = 1; i < argc; ++i) {
        recordSites |= std::strcmp(argv[i], "--alloc-sites") == 0;
        weakBot |= std::strcmp(argv[i], "--weak-bot") == 0;
    }
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            return RunFrames(std::stol(argv[i + 1]), recordSites, weakBot);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
