// The simulator at full field load: an invincible ball played by the bot, run until the
// spawner has reached its caps (barriers at the level's maximum, the score-ball cap full,
// the prop cells filled, spike rings flying), then measured frame by frame.
//
// Prints simulated frames per second, microseconds per frame, and heap allocations per
// steady frame; frames in which burst fragments are made (the burst power-up creates them
// afresh) are counted apart.
//
// For an instruction count: valgrind --tool=callgrind bench/sim_bench --frames 2000

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/sim/simulator.h"
#include "engine/core/log.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/game_control.h"
#include "support/alloc_counter.h"

namespace {

using spinhole::sim::SimOptions;
using spinhole::sim::Simulator;

constexpr double kWarmUpSeconds = 400.0;  // past level 15, with every timer run many times

struct FieldLoad {
    int scoreBalls = 0;
    int barriers = 0;
    int level = 0;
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
    return load;
}

std::unique_ptr<Simulator> WarmSimulator() {
    SimOptions options;
    options.seed = 7;
    options.autoplay = true;
    auto sim = std::make_unique<Simulator>(options);
    sim->Begin();
    spinhole::GameControl::instance()->debugMode = true;  // the run never ends
    while (sim->now() < kWarmUpSeconds) sim->Step();
    return sim;
}

void BM_SimulatedFrame(benchmark::State& state) {
    eng::Log::ClearSinks();
    auto sim = WarmSimulator();
    uint64_t fragmentsMade = 0;
    spinhole::BallManager::SetSpawnObserver([&](const std::string&, const std::string& id, float,
                                                float, float) { fragmentsMade += id.empty(); });
    uint64_t frames = 0, steadyFrames = 0, steadyAllocations = 0, burstFrames = 0,
             burstAllocations = 0;
    for (auto _ : state) {
        const uint64_t before = fragmentsMade;
        bench::AllocationScope scope;
        sim->Step();
        const uint64_t allocations = scope.count();
        ++frames;
        if (fragmentsMade != before) {
            ++burstFrames;
            burstAllocations += allocations;
        } else {
            ++steadyFrames;
            steadyAllocations += allocations;
        }
    }
    const FieldLoad load = ReadLoad();
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames)
                     : 0.0;
    state.counters["burst_frames"] = static_cast<double>(burstFrames);
    state.counters["allocs_per_burst_frame"] =
        burstFrames ? static_cast<double>(burstAllocations) / static_cast<double>(burstFrames)
                    : 0.0;
    state.counters["score_balls"] = load.scoreBalls;
    state.counters["barriers"] = load.barriers;
    state.counters["level"] = load.level;
    spinhole::BallManager::SetSpawnObserver(nullptr);
}
BENCHMARK(BM_SimulatedFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A fixed number of frames without the benchmark library's timing loop, for callgrind.
int RunFrames(long frames) {
    eng::Log::ClearSinks();
    auto sim = WarmSimulator();
    const FieldLoad load = ReadLoad();
    bench::AllocationScope scope;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) sim->Step();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%ld frames at level %d (%d score balls, %d barriers): %.2f us per frame, %.3f allocations "
        "per frame\n",
        frames, load.level, load.scoreBalls, load.barriers,
        seconds * 1e6 / static_cast<double>(frames),
        static_cast<double>(scope.count()) / static_cast<double>(frames));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) return RunFrames(std::stol(argv[i + 1]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
