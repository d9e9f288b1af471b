// Effects on the field: particle systems and trails stepped by the engine frame. Prints the
// time per frame and the heap allocations per frame once the buffers are warm (expected 0
// from the effects themselves).

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/trail_renderer.h"
#include "support/alloc_counter.h"

namespace {

void BM_EffectsFrame(benchmark::State& state) {
    const int systems = static_cast<int>(state.range(0));
    eng::Engine engine;
    eng::ParticleSettings settings;
    settings.looping = true;
    settings.rateOverTime = 60.0f;
    settings.bursts = {{0.0f, 30}};
    settings.startLifetime = {0.5f, 1.0f};
    settings.gravityModifier = 0.5f;
    settings.maxParticles = 200;
    for (int i = 0; i < systems; ++i)
        engine.CreateGameObject("fx")->AddComponent<eng::ParticleSystem>(settings);
    auto* ball = engine.CreateGameObject("ball");
    ball->AddComponent<eng::TrailRenderer>()->time = 1.0f;
    float x = 0.0f;
    auto frame = [&] {
        x += 0.2f;
        ball->transform()->SetPosition({x, 0, 0});
        engine.Frame(1.0f / 60);
    };
    for (int i = 0; i < 120; ++i) frame();  // warm-up

    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        frame();
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    int particles = 0;
    for (eng::ParticleSystem* ps : engine.render().particleSystems())
        particles += ps->particleCount();
    state.counters["particles"] = particles;
}
BENCHMARK(BM_EffectsFrame)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
