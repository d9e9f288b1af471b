// Overdraw of the window build: the fragments drawn per screen pixel in one frame, counted by
// a GL_SAMPLES_PASSED query around the whole frame (software GL, Mesa llvmpipe through SDL's
// offscreen driver) and divided by the viewport's pixels, at three moments of a run the
// planning bot plays (seed 7, the tutorial passed, the ball never lost): 2 s in, 60 s in, and
// a busy moment with the field full (240 s in).
//
//   build/<dir>/bench/overdraw_bench [PREFIX]   (SDL_VIDEODRIVER=offscreen is implied)
//
// With PREFIX, the counted frames are also written as PREFIX<seconds>s.png, to look at.
//
// The frame is drawn as the renderer draws it: its depth test on, so a fragment that the
// depth test rejects is not counted; clears draw no fragments, and the stretch of a world
// drawn below full resolution (one quad over the viewport) one per pixel. The run is
// deterministic and so is the software rasteriser: the counts are exact for one Mesa
// version. Each moment is drawn with the world at full resolution and again at 0.6 of the
// viewport's pixels (drawn offscreen and stretched), and each drawn frame is shown
// (swapped), so that a GL call counter preloaded into it (bench/gl_counter) sees every
// frame's draw calls. Budget: 3 fragments per pixel.
//
// Prints one line per moment and a last line "fragments per pixel: most F" (scripts/perf
// reads it; F is the highest count with the world at full resolution).

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/sim/simulator.h"
#include "engine/core/log.h"
#include "engine/platform/gl.h"
#include "engine/platform/render_target.h"
#include "engine/platform/window.h"
#include "engine/platform/window_app.h"
#include "game/gameplay/game_control.h"
#include "support/passed_tutorial_folder.h"

#ifndef GL_SAMPLES_PASSED
#define GL_SAMPLES_PASSED 0x8914  // desktop GL's occlusion query (the native build's context)
#endif

namespace {

constexpr glm::ivec2 kSize{1080, 1920};  // the reference size: a phone's pixels
constexpr float kReducedFraction = 0.6f;

struct Frame {
    double fragmentsPerPixel = 0;
    int drawCalls = 0;
};

// Draws the current moment once and counts the fragments that reached the target.
Frame Measure(eng::platform::WindowApp& app, GLuint query, float worldFraction,
              std::vector<uint8_t>& pixels) {
    glBeginQuery(GL_SAMPLES_PASSED, query);
    app.RenderToPixels(pixels, kSize, worldFraction);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    SDL_GL_SwapWindow(app.window()->sdl());  // a frame shown, for a preloaded call counter
    return {static_cast<double>(samples) / (static_cast<double>(kSize.x) * kSize.y),
            app.stats().drawCalls};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: overdraw_bench [PNG_PREFIX]\n");
        return 2;
    }
    const std::string prefix = argc > 1 ? argv[1] : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::Log::ClearSinks();
    const bench::PassedTutorialFolder data("spinhole-overdraw-bench");
    spinhole::sim::SimOptions options;
    options.seed = 7;
    options.dataDir = data.path.string();
    options.autoplay = true;
    spinhole::sim::Simulator sim(options);
    sim.Begin();
    spinhole::GameControl::instance()->debugMode = true;  // the ball is never lost

    eng::platform::WindowAppOptions windowOptions;
    windowOptions.window.offscreen = true;
    windowOptions.window.size = {64, 64};  // never drawn into: the frames have their own target
    windowOptions.assetsDir = SPINHOLE_ASSETS_DIR;
    eng::platform::WindowApp app(sim.engine(), windowOptions);
    if (!app.ok() || app.window()->flavour() != eng::platform::GlFlavour::DesktopCore) {
        std::fprintf(stderr, "overdraw_bench: no desktop GL context to count fragments in\n");
        return 1;
    }
    GLuint query = 0;
    glGenQueries(1, &query);
    std::vector<uint8_t> pixels;
    double most = 0;
    int mostDrawCalls = 0;
    std::printf(
        "fragments per screen pixel, %dx%d, depth test as drawn (world at full / %.1f of "
        "the pixels):\n",
        kSize.x, kSize.y, kReducedFraction);
    for (double seconds : {2.0, 60.0, 240.0}) {
        while (sim.now() + 1e-9 < seconds) sim.Step();
        // A first drawing lets textures and glyphs load; the second is the one counted.
        Measure(app, query, 1.0f, pixels);
        const Frame full = Measure(app, query, 1.0f, pixels);
        if (!prefix.empty() &&
            !eng::platform::WritePng(prefix + std::to_string(static_cast<int>(seconds)) + "s.png",
                                     kSize.x, kSize.y, pixels))
            return 1;
        const Frame reduced = Measure(app, query, kReducedFraction, pixels);
        std::printf("  %3.0f s: %.3f / %.3f; draw calls %d / %d\n", seconds, full.fragmentsPerPixel,
                    reduced.fragmentsPerPixel, full.drawCalls, reduced.drawCalls);
        most = std::max(most, full.fragmentsPerPixel);
        mostDrawCalls = std::max({mostDrawCalls, full.drawCalls, reduced.drawCalls});
    }
    glDeleteQueries(1, &query);
    std::printf("fragments per pixel: most %.3f; draw calls: most %d\n", most, mostDrawCalls);
    sim.Finish();
    return 0;
}
