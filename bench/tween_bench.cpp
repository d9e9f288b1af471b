// Tweens and animations stepped by the engine frame: a field's worth of pulsing balls
// (endless scale sequences), blinking materials and floating-text clips. Prints the time per
// frame and the heap allocations per frame once everything runs (expected 0).

#include <benchmark/benchmark.h>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "support/alloc_counter.h"

namespace {

void BM_TweenFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    eng::Engine engine;
    std::vector<eng::Material> materials(static_cast<size_t>(balls));
    for (int i = 0; i < balls; ++i) {
        auto* go = engine.CreateGameObject("ball");
        eng::Transform* t = go->transform();
        eng::Tweens::Sequence(go)
            .Append(eng::Tweens::Scale(t, 1.2f, 0.3f))
            .Append(eng::Tweens::Scale(t, 1.0f, 0.3f))
            .SetLoops(-1);
        eng::Material* m = &materials[static_cast<size_t>(i)];
        m->SetFloat("flash", 0.0f);
        eng::Tweens::MaterialFloat(go, m, "flash", 5.0f, 0.2f).SetLoops(-1, eng::LoopType::Yoyo);
        eng::Tweens::LocalMoveX(t, 10.0f, 0.7f).SetLoops(-1, eng::LoopType::Yoyo);
        auto* anim = go->AddComponent<eng::Animation>();
        eng::AnimationClip clip;
        clip.name = "AddScore";
        clip.loop = true;
        clip.localPosition = {{0, {0, 0, 0}}, {1, {0, 2, 0}}};
        anim->AddClip(std::move(clip));
        anim->Play();
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60);  // warm-up

    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        engine.Frame(1.0f / 60);
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["tweens"] = engine.tweens().ActiveCount();
}
BENCHMARK(BM_TweenFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// A burst of short shakes and fades created and finished every frame: the pool is reused.
void BM_TweenChurn(benchmark::State& state) {
    eng::Engine engine;
    auto* camera = engine.CreateGameObject("camera");
    float alpha = 1.0f;
    auto frame = [&] {
        eng::Tweens::Kill(camera);  // the running shake sequence and fade
        eng::Tweens::Sequence(camera)
            .Append(eng::Tweens::ShakePosition(camera->transform(), 0.5f, 0.8f, 10, 90))
            .Append(eng::Tweens::LocalMove(camera->transform(), glm::vec3(0.0f), 0.3f));
        eng::Tweens::To(
            camera, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.2f);
        engine.Frame(1.0f / 60);
    };
    for (int i = 0; i < 120; ++i) frame();
    for (auto _ : state) frame();
    state.counters["pool"] = static_cast<double>(engine.tweens().poolSize());
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
