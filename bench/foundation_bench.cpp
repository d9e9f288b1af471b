// Foundation hot paths: an event with three handlers, a pool fetch and hand-back, and the
// dispatcher's per-frame drain with nothing queued. Prints ns per call (benchmark's own
// column) and heap allocations per call (counter "allocs/call").

#include <benchmark/benchmark.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "game/foundation/game_events.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/foundation/thread_util.h"
#include "support/alloc_counter.h"

namespace {

using namespace spinhole;

// The handlers add up what the payload carries: with the payload {1}, n emits leave hits at n in
// each of the three counters.
struct Counter {
    int hits = 0;
    void OnEvent(const GameEventPayload& payload) { hits += PayloadInt(payload, 0); }
};

// Call this after the timed loop, while the scope is still open: the count runs from the scope's
// construction to this read, and kAvgIterations divides it by the iterations run. 3000 allocations
// over 1000 iterations show as 3.
void ReportAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(scope.count()), benchmark::Counter::kAvgIterations);
}

void BM_EmitThreeHandlers(benchmark::State& state) {
    eng::Engine engine;
    auto* bus = engine.CreateGameObject("GameEvents")->AddComponent<GameEvents>();
    Counter handlers[3];
    // The bus is handed the address of each array element, so the array must stay in place for as
    // long as events are emitted.
    for (Counter& c : handlers) bus->AddEvent(GameEventType::AddRound, {&c, &Counter::OnEvent});
    const GameEventPayload payload{int32_t{1}};
    // Opened after the setup, so creating the engine, the handlers and the payload adds nothing to
    // the count.
    bench::AllocationScope scope;
    for (auto _ : state) bus->Emit(GameEventType::AddRound, payload);
    ReportAllocations(state, scope);
    // Makes the sum observable, so the optimizer cannot drop the handlers' additions as unused
    // work.
    benchmark::DoNotOptimize(handlers[0].hits);
}
BENCHMARK(BM_EmitThreeHandlers);

void BM_EmitThreeHandlersEmptyPayload(benchmark::State& state) {
    eng::Engine engine;
    auto* bus = engine.CreateGameObject("GameEvents")->AddComponent<GameEvents>();
    Counter handlers[3];
    for (Counter& c : handlers) bus->AddEvent(GameEventType::GameEnd, {&c, &Counter::OnEvent});
    bench::AllocationScope scope;
    for (auto _ : state) bus->Emit(GameEventType::GameEnd);
    ReportAllocations(state, scope);
}
BENCHMARK(BM_EmitThreeHandlersEmptyPayload);

void BM_PoolFetchAndHandBack(benchmark::State& state) {
    eng::Engine engine;
    engine.assets().RegisterTemplate("Ball/Score", [](eng::GameObject&) {});
    auto* pools = engine.CreateGameObject("Pools")->AddComponent<GameObjectPoolMgr>();
    pools->NewGameObjectPool("Score", nullptr, "Ball/Score", 10);
    // Done before the scope opens, to keep this first filling out of the count.
    pools->PreInitGameObject("Score", 4);
    bench::AllocationScope scope;
    for (auto _ : state) {
        eng::GameObject* ball = pools->GetGameObject("Score");
        ball->SetActive(true);
        // Each pass returns the ball it took, so the loop never holds more than one at a time.
        pools->PutGameObject("Score", ball);
    }
    ReportAllocations(state, scope);
}
BENCHMARK(BM_PoolFetchAndHandBack);

void BM_DispatcherDrainEmpty(benchmark::State& state) {
    eng::Engine engine;
    ThreadUtil::CreateIns();
    // Grow the lists once, as a running game would have.
    for (int i = 0; i < 8; ++i) ThreadUtil::RunInMainThread([] {});
    // Runs the eight queued actions, leaving the timed drains with nothing to do.
    engine.Frame(1.0f / 60);
    ThreadUtil* dispatcher = ThreadUtil::instance();
    bench::AllocationScope scope;
    for (auto _ : state) dispatcher->Drain();
    ReportAllocations(state, scope);
}
BENCHMARK(BM_DispatcherDrainEmpty);

void BM_DispatcherDrainOneAction(benchmark::State& state) {
    eng::Engine engine;
    ThreadUtil::CreateIns();
    ThreadUtil* dispatcher = ThreadUtil::instance();
    int ran = 0;
    // Nothing was queued beforehand here, so any first growth of the lists is counted and averaged
    // over the iterations.
    bench::AllocationScope scope;
    for (auto _ : state) {
        // The action holds a reference to a local, which is still alive because the drain follows
        // in the same pass.
        ThreadUtil::RunInMainThread([&ran] { ++ran; });
        dispatcher->Drain();
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_DispatcherDrainOneAction);

}  // namespace

BENCHMARK_MAIN();
