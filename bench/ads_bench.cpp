// The ad path's costs: an SDK stand-in's pump with nothing due (every frame of the game pays
// it twice), the hand-off of one listener call to the worker thread and back, and a whole
// rewarded video from the show to its answer on the main thread.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "game/ads/csj_ads.h"
#include "game/foundation/thread_util.h"
#include "sdk/ad_common/listener_worker.h"
#include "sdk/ad_common/stand_in_options.h"
#include "support/alloc_counter.h"

namespace spinhole {
namespace {

void ReportAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(scope.count()), benchmark::Counter::kAvgIterations);
}

void BM_ListenerWorkerPumpIdle(benchmark::State& state) {
    auto worker = sdk::MakeListenerWorker();
    bench::AllocationScope scope;
    for (auto _ : state) worker->Pump();
    ReportAllocations(state, scope);
}
BENCHMARK(BM_ListenerWorkerPumpIdle);

void BM_ListenerWorkerHandOff(benchmark::State& state) {
    auto worker = sdk::MakeListenerWorker();
    int ran = 0;
    for (auto _ : state) {
        worker->Post(0, [&ran] { ++ran; });
        worker->Pump();
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_ListenerWorkerHandOff);

void BM_RewardedVideoShowToAnswer(benchmark::State& state) {
    sdk::StandInOptions quick;
    quick.loadFrames = 0;
    quick.videoFrames = 1;
    sdk::SetStandInOptions(sdk::AdNetwork::A, quick);
    eng::Engine engine;
    ThreadUtil::CreateIns();
    CSJAds* ads = nullptr;
    {
        eng::Engine::ConstructionScope scope(engine);
        ads = engine.CreateGameObject("AdsManager")->AddComponent<CSJAds>();
    }
    ads->expressRewardAdId = "bench";
    ads->Init();
    int frames = 0;
    for (auto _ : state) {
        bool answered = false;
        ads->ShowRewardVideo([&answered](bool, int) { answered = true; });
        while (!answered) {
            engine.Frame(1.0f / 120);
            ++frames;
        }
    }
    state.counters["frames_per_video"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    sdk::ResetStandInOptions();
}
BENCHMARK(BM_RewardedVideoShowToAnswer);

}  // namespace
}  // namespace spinhole

BENCHMARK_MAIN();
