#pragma once
// The window build's main loop: a window, the game in fixed steps, drawing, input and
// screenshots. The engine (made by the app, with CreateAudioBackend() as its audio
// backend for sound) is driven from here:
//
//   eng::platform::WindowApp app(engine, options);
//   if (!app.ok()) return 1;
//   app.Run();                       // until the window closes
//
// or, for a screenshot of a moment of a run without any display:
//
//   options.window.offscreen = true;
//   eng::platform::WindowApp app(engine, options);
//   app.Step(seconds);               // fixed steps, no real time involved
//   app.RenderToPng("shot.png");
//
// Every step is Engine::Frame(fixedStep): the game sees the same frame times in the window
// as in headless runs, so the same seed and inputs give the same run. beforeStep runs
// before each step (scripted input, autoplay).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/haptics.h"
#include "engine/platform/fixed_step_clock.h"
#include "engine/platform/letterbox.h"
#include "engine/platform/render_stats.h"
#include "engine/platform/window.h"
#include "engine/render/render_scale.h"

namespace eng {
class Engine;
class Input;
}  // namespace eng

namespace eng::platform {

class GlRenderer;
class RenderTarget;
class SdlInput;

struct WindowAppOptions {
    WindowConfig window;
    std::string assetsDir;  // fonts under Fonts/ are looked for here first
    double fixedStep = FixedStepClock::kDefaultStep;
    int maxStepsPerFrame = FixedStepClock::kDefaultMaxStepsPerFrame;
};

class WindowApp {
public:
    WindowApp(Engine& engine, WindowAppOptions options);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // False when the window, the context or the renderer could not be made (logged).
    bool ok() const { return ok_; }

    // Plays until the window is closed or Quit() is called. In the browser it hands the
    // loop to the page's frame callbacks and does not return.
    void Run();
    // What Run does before its loop: draws the first frame and starts the real clock. A
    // caller that drives RunOneFrame itself calls it once first.
    void Begin();
    // One pass of the loop: events, the fixed steps due by the real clock, drawing. False
    // (nothing stepped or drawn) while the window is minimised or the page hidden.
    bool RunOneFrame();
    void Quit() { quit_ = true; }
    // True once the player has closed the window (not a Quit() call).
    bool closed() const { return closed_; }

    // One fixed step (beforeStep, then Engine::Frame).
    void StepOnce();
    // Fixed steps covering `seconds` of game time (rounded to whole steps).
    void Step(double seconds);

    // Draws the current moment into the window and shows it.
    void DrawFrame();
    // Draws the current moment offscreen at `size` (the reference size by default) and
    // writes it as a PNG. False (logged) on failure.
    bool RenderToPng(const std::string& path, glm::ivec2 size = {0, 0});
    // The same, into RGBA rows top to bottom; the world at `worldFraction` of the pixels.
    bool RenderToPixels(std::vector<uint8_t>& rgba, glm::ivec2 size = {0, 0},
                        float worldFraction = 1.0f);

    std::function<void(Engine&)> beforeStep;
    // Called once per drawn frame, after the window's events were handled.
    std::function<void()> afterEvents;
    // Where the window's touches, clicks and keys go; null: the engine's input. A replay
    // being watched takes them so that they never reach the run.
    Input* liveInput = nullptr;
    // Game steps run at this many times real time (0: none, the picture holds).
    double speed = 1.0;
    // Asked before each step of a drawn frame after its first: true drops the rest of the
    // frame's steps (a replay whose fast-passed wait is over). Null: never.
    std::function<bool()> holdSteps;
    // The most steps one drawn frame runs; a higher speed needs more.
    void SetMaxStepsPerFrame(int steps) { clock_.SetMaxStepsPerFrame(steps); }
    // Called by Run after each frame it has drawn and shown (the first one included).
    std::function<void()> afterFrameShown;
    // Called with false when the window loses focus and with true when it gets it back.
    std::function<void(bool focused)> onFocusChanged;
    // Called with true when the window is minimised or the app goes to the background, and
    // with false when it comes back.
    std::function<void(bool inBackground)> onBackgroundChanged;

    const RenderStats& stats() const;
    // World pixels per window point the world is drawn at (engine/render/render_scale.h):
    // the screen's pixel ratio at first, lower while drawn frames run long.
    float renderScale() const { return renderScale_.scale(); }
    // Keeps the world at the screen's pixel ratio whatever the frames take (see Pin there).
    void PinRenderScale(bool pinned) { renderScale_.Pin(pinned); }
    bool renderScalePinned() const { return renderScale_.pinned(); }
    const Letterbox& letterbox() const { return letterbox_; }
    const Window* window() const { return window_.get(); }
    GlRenderer* renderer() { return renderer_.get(); }
    const FixedStepClock& clock() const { return clock_; }
    glm::ivec2 reference() const { return reference_; }

private:
    void PumpEvents();
    void UpdateLetterbox();
    void Pace(uint64_t frameStart);

    Engine& engine_;
    WindowAppOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<SdlInput> input_;
    // SDL haptics in windows on a display, navigator.vibrate in the browser.
    std::unique_ptr<eng::HapticsDevice> haptics_;
    FixedStepClock clock_;
    Letterbox letterbox_;
    glm::ivec2 reference_{1080, 1920};
    bool ok_ = false;
    bool quit_ = false;
    bool closed_ = false;
    bool minimised_ = false;
    uint64_t lastCounter_ = 0;
    RenderScaleController renderScale_;
    uint64_t lastDrawn_ = 0;  // when the last drawn frame began (0: none yet)
};

}  // namespace eng::platform
