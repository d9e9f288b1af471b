// The window build's drawing at full field load, with software GL (Mesa llvmpipe) through
// SDL's offscreen driver, at a phone's 1080 x 1920 pixels, for fields of growing ball
// counts. Time is milliseconds per drawn frame (wall clock, until the GL work is done);
// the counters give draw calls per frame (all, and the 3D field's) and heap allocations
// per drawn frame.
//
//   build/<dir>/bench/render_bench                 (SDL_VIDEODRIVER=offscreen is implied)
//
// Goals: at most 10 draw calls for the field whatever the number of balls, and no heap
// allocation per drawn frame once the renderer has seen the scene.
//
// The allocation counter sees every thread's malloc, the GL driver's included: llvmpipe
// allocates inside its draw calls (its instancing runs the vertex stage once per
// instance), which is why the count grows with the balls. The renderer's own code makes
// none per frame: under heaptrack every allocation below GlRenderer::Render is inside
// the driver (with a hardware driver the count is that of the driver alone).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/platform/gl.h"
#include "engine/platform/window_app.h"
#include "support/alloc_counter.h"
#include "tests/support/sample_field.h"

namespace {

void DrawField(benchmark::State& state, bool overlay) {
    const int balls = static_cast<int>(state.range(0));
    eng::Engine engine;
    eng::platform::BuildSampleField(engine, {balls, true, overlay});
    eng::platform::WindowAppOptions options;
    options.window.offscreen = true;
    options.window.size = {1080, 1920};  // a phone's pixels
    eng::platform::WindowApp app(engine, options);
    if (!app.ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    // Warm up: shapes, glyphs and scratch lists reach the scene's size.
    for (int i = 0; i < 10; ++i) {
        app.StepOnce();
        app.DrawFrame();
    }
    glFinish();
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.StepOnce();
        state.ResumeTiming();
        const bench::AllocationScope scope;
        app.DrawFrame();
        glFinish();  // count the (software) GPU's work too
        allocations += scope.count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["balls"] = balls;
    state.counters["draw_calls"] = app.stats().drawCalls;
    state.counters["field_draw_calls"] = app.stats().fieldDrawCalls;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_DrawField(benchmark::State& state) {
    DrawField(state, false);
}

void BM_DrawFieldWithOverlay(benchmark::State& state) {
    DrawField(state, true);
}

BENCHMARK(BM_DrawField)
    ->Arg(50)
    ->Arg(150)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DrawFieldWithOverlay)->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
