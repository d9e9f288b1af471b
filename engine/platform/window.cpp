#include "engine/platform/window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace eng::platform {
namespace {

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#endif
}

// Starts SDL's video with `driver` (null: SDL's choice). Video is the only SDL subsystem
// the window build uses; sound goes through OpenAL.
bool StartVideo(const char* driver) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // A driver forced for an earlier (offscreen) window must not stick to this one.
    if (driver)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

void SetContextAttributes(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    // A user's choice of driver (SDL_VIDEODRIVER) wins; offscreen windows and machines
    // without a display use the offscreen driver.
    const bool userDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool useOffscreen = !userDriver && (config.offscreen || !HasDisplay());
    // Touches arrive as touch events only; the primary pointer logic picks them up itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!StartVideo(useOffscreen ? "offscreen" : nullptr)) {
        const std::string reason = SDL_GetError();
        if (useOffscreen || userDriver || !StartVideo("offscreen")) {
            Log::Error("window: cannot start video: " + reason);
            return nullptr;
        }
        Log::Warning("window: no display (" + reason + "), rendering offscreen");
    }

    std::unique_ptr<Window> w(new Window());
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    w->offscreen_ = w->driver_ == "offscreen" || config.offscreen;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (w->offscreen_) flags |= SDL_WINDOW_HIDDEN;
    // The context attributes must be set before the window exists on some drivers.
    SetContextAttributes(config.preferEs);
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.size.x, config.size.y, flags);
    if (!w->window_) {
        Log::Error(std::string("window: cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    if (!w->CreateContext(config.preferEs)) return nullptr;
    w->vsync_ = config.vsync && !w->offscreen_ &&
                (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!config.vsync || w->offscreen_) SDL_GL_SetSwapInterval(0);
    return w;
}

bool Window::CreateContext(bool preferEs) {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    (void)preferEs;  // phones and browsers have only OpenGL ES / WebGL
    const bool order[] = {true};
#else
    const bool order[] = {preferEs, !preferEs};
#endif
    std::string errors;
    for (bool es : order) {
        SetContextAttributes(es);
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            flavour_ = es ? GlFlavour::Es : GlFlavour::DesktopCore;
            return true;
        }
        errors += std::string(es ? " ES 3.0: " : " GL 3.3 core: ") + SDL_GetError();
    }
    Log::Error("window: no OpenGL context:" + errors);
    return false;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string_view Window::shaderVersionLine() const {
    return flavour_ == GlFlavour::Es
               ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               : "#version 330 core\n";
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace eng::platform
