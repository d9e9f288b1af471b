/*
 * Ties an Engine to a window: SDL events go into an Input, real time becomes fixed Engine::Frame
 * steps, and the result is drawn to the window or to an offscreen target. Run calls Begin once,
 * then RunOneFrame repeatedly, which pumps events, asks clock_ how many steps are due, runs them
 * through StepOnce and draws with DrawFrame. Step bypasses the real clock, so scripted runs need
 * no elapsed time. Input handling and drawing share letterbox_, and ok_ stops Run and the drawing
 * methods after a failed construction.
 */
#include "engine/platform/window_app.h"

#include <SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/render_target.h"
#include "engine/platform/sdl_haptics.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/web_haptics.h"

namespace eng::platform {

// Each early return leaves ok_ false and the members after it null. clock_ reads options_ rather
// than the moved-from parameter, which works because options_ is declared before clock_.
WindowApp::WindowApp(Engine& engine, WindowAppOptions options)
    : engine_(engine),
      options_(std::move(options)),
      clock_(options_.fixedStep, options_.maxStepsPerFrame) {
    reference_ = {engine_.input().screenWidth(), engine_.input().screenHeight()};
    window_ = Window::Create(options_.window);
    if (!window_) return;
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->Init(window_->shaderVersionLine(), options_.assetsDir)) return;
    target_ = std::make_unique<RenderTarget>();
    input_ = std::make_unique<SdlInput>();
#ifdef __EMSCRIPTEN__
    haptics_ = std::make_unique<WebHaptics>();
#else
    if (!window_->offscreen()) haptics_ = std::make_unique<SdlHaptics>();
#endif
    engine_.time().refreshRate = window_->refreshRate();
    UpdateLetterbox();
    ok_ = true;
}

WindowApp::~WindowApp() {
    // GL objects go while their context still exists.
    haptics_.reset();
    // The window goes last because it owns the context that the target's and renderer's GL objects
    // belong to.
    target_.reset();
    renderer_.reset();
    window_.reset();
}

const RenderStats& WindowApp::stats() const {
    // Static, so the returned reference stays valid when there is no renderer.
    static const RenderStats kNone;
    return renderer_ ? renderer_->stats() : kNone;
}

void WindowApp::UpdateLetterbox() {
    // Window units and drawable pixels differ on high-density screens, so both sizes go in. This
    // has to run again after each size change, or touches and drawing would use the old layout.
    letterbox_ = ComputeLetterbox(window_->windowSize(), window_->drawableSize(), reference_);
}

void WindowApp::StepOnce() {
    if (beforeStep) beforeStep(engine_);
    engine_.Frame(static_cast<float>(clock_.step()));
}

void WindowApp::Step(double seconds) {
    // Rounding keeps a quotient such as 49.9999 from losing a step: 1 second at a step of 0.02
    // gives 50. Negative times give none.
    const auto steps = static_cast<long long>(std::llround(std::max(0.0, seconds) / clock_.step()));
    for (long long i = 0; i < steps; ++i) StepOnce();
}

void WindowApp::PumpEvents() {
    Input& input = liveInput ? *liveInput : engine_.input();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
            closed_ = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateLetterbox();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A key or finger lifted after the focus has gone may never be reported here,
                    // so held input is let go before the callback runs.
                    input_->ReleaseAll(input);
                    if (onFocusChanged) onFocusChanged(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (onFocusChanged) onFocusChanged(true);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    input_->ReleaseAll(input);
                    if (onBackgroundChanged) onBackgroundChanged(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // RESTORED also follows a maximised window's return to normal size; minimised_
                    // keeps that from being reported as a return from the background.
                    if (minimised_ && onBackgroundChanged) onBackgroundChanged(false);
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    // Browsers: the tab is hidden.
                    if (!minimised_) {
                        // minimised_ covers hidden pages as well, so a HIDDEN that follows
                        // MINIMIZED does not report the background twice.
                        minimised_ = true;
                        input_->ReleaseAll(engine_.input());
                        if (onBackgroundChanged) onBackgroundChanged(true);
                    }
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimised_ && onBackgroundChanged) onBackgroundChanged(false);
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    engine_.time().refreshRate = window_->refreshRate();
                    break;
                default:
                    break;
            }
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND ||
                   event.type == SDL_APP_DIDENTERFOREGROUND) {
            // Phones and browsers: the app leaving or coming back to the screen.
            if (onBackgroundChanged) onBackgroundChanged(event.type == SDL_APP_WILLENTERBACKGROUND);
        } else if (event.type == SDL_RENDER_DEVICE_RESET || event.type == SDL_DISPLAYEVENT) {
            engine_.time().refreshRate = window_->refreshRate();
        } else {
            input_->Handle(event, letterbox_, input);
        }
    }
    input_->Flush(input);
}

void WindowApp::Begin() {
    // Clears an earlier Quit() so that the loop can be started again; closed_ keeps its value.
    quit_ = false;
    // One step first: the first frame shows what the scene's starts open (the menu) rather
    // than the scene without its screens. That frame compiles the driver's shaders: it is
    // drawn before the clock starts, so that the game does not begin with a stall.
    StepOnce();
    DrawFrame();
    if (afterFrameShown) afterFrameShown();
    lastCounter_ = SDL_GetPerformanceCounter();
}

void WindowApp::Run() {
    if (!ok_) return;
    Begin();
#ifdef __EMSCRIPTEN__
    // The browser calls back once per display frame; this never returns (the page lives on).
    emscripten_set_main_loop_arg([](void* app) { static_cast<WindowApp*>(app)->RunOneFrame(); },
                                 this, 0, 1);
#else
    while (!quit_) {
        // Taken before the events are pumped, so that Pace counts the whole pass, steps and
        // drawing included.
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        if (!RunOneFrame()) {
            // Nothing is shown: the game waits instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        Pace(frameStart);
    }
#endif
}

bool WindowApp::RunOneFrame() {
    // input_ and window_ exist only after a complete construction, so a caller driving this method
    // itself must check ok() first.
    PumpEvents();
    if (afterEvents) afterEvents();
    if (minimised_) {
        // Moving the mark along while nothing is shown keeps the hidden time out of the first
        // frame after the return.
        lastCounter_ = SDL_GetPerformanceCounter();
        return false;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t now = SDL_GetPerformanceCounter();
    // Speed scales the elapsed time, not the step: at speed 2 a 16 ms gap feeds 32 ms to the
    // clock, and each step keeps its length. A negative speed counts as 0.
    const int steps =
        clock_.Advance(std::max(0.0, speed) * static_cast<double>(now - lastCounter_) / frequency);
    lastCounter_ = now;
    // quit_ is tested before each step, so a Quit() made during one drops the rest.
    for (int i = 0; i < steps && !quit_; ++i) {
        if (i > 0 && holdSteps && holdSteps()) break;
        StepOnce();
    }
    DrawFrame();
    if (afterFrameShown) afterFrameShown();
    return true;
}

// Vsync paces the loop at the display's rate. A lower target frame rate set by the game,
// or a window without vsync, is met by sleeping out the rest of the frame.
void WindowApp::Pace(uint64_t frameStart) {
    int fps = engine_.time().targetFrameRate;
    const int refresh = engine_.time().refreshRate > 0 ? engine_.time().refreshRate : 60;
    // A target that is unset or above the display's rate becomes that rate.
    if (fps <= 0 || fps > refresh) fps = refresh;
    if (window_->vsync() && fps >= refresh) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    // For a target of 30 and 10 ms already spent, about 23.3 ms remain and the delay is 23 ms.
    // Cutting off the fraction avoids asking for more than the time left.
    const double remaining = 1.0 / fps - elapsed;
    if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
}

void WindowApp::DrawFrame() {
    if (!ok_) return;
    // The time from one drawn frame to the next sets how finely the world is drawn.
    const float pixelRatio = letterbox_.window.x > 0 ? static_cast<float>(letterbox_.drawable.x) /
                                                           static_cast<float>(letterbox_.window.x)
                                                     : 1.0f;
    // The ratio is 2 for a 540-point window with 1080 pixels across. It changes when the window
    // moves to a screen of another density, and the controller then starts over from the new
    // maximum.
    if (pixelRatio != renderScale_.maxScale()) renderScale_.Reset(pixelRatio);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (lastDrawn_ != 0)
        renderScale_.Step(static_cast<double>(now - lastDrawn_) /
                          static_cast<double>(SDL_GetPerformanceFrequency()));
    lastDrawn_ = now;
    RenderTarget::BindWindow();
    // scale() is in pixels per window point, while Render takes a fraction of full resolution: 1.5
    // on a screen of ratio 2 becomes 0.75.
    renderer_->Render(engine_, letterbox_.drawable, letterbox_.viewport,
                      renderScale_.scale() / pixelRatio);
    window_->Swap();
}

bool WindowApp::RenderToPixels(std::vector<uint8_t>& rgba, glm::ivec2 size, float worldFraction) {
    if (!ok_) return false;
    // One non-positive side is enough to replace both with the reference size.
    if (size.x <= 0 || size.y <= 0) size = reference_;
    if (!target_->Resize(size)) return false;
    target_->Bind();
    renderer_->Render(engine_, size, {0, 0, size.x, size.y}, worldFraction);
    target_->ReadPixels(rgba);
    // Later drawing expects the window's framebuffer, not this target, to be bound.
    RenderTarget::BindWindow();
    return true;
}

bool WindowApp::RenderToPng(const std::string& path, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) size = reference_;
    // ok_ is tested first because target_ may be null after a failed construction.
    if (!ok_ || !target_->Resize(size)) {
        Log::Error("screenshot: cannot render " + path);
        return false;
    }
    target_->Bind();
    renderer_->Render(engine_, size, {0, 0, size.x, size.y});
    const bool written = target_->WritePng(path);
    RenderTarget::BindWindow();
    return written;
}

}  // namespace eng::platform
