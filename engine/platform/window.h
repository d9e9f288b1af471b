#pragma once
// The SDL2 window and its OpenGL context.
//
// The context is desktop OpenGL 3.3 core where available, else OpenGL ES 3.0; the
// renderer uses the ES 3.0 feature set on both, and shaderVersionLine() gives the line
// that makes one shader source compile on either. Offscreen windows use SDL's "offscreen"
// video driver, which renders through EGL without any display server (SDL's "dummy"
// driver has no OpenGL); a visible window on a machine without a display falls back to it.

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

struct SDL_Window;

namespace eng::platform {

enum class GlFlavour { DesktopCore, Es };

struct WindowConfig {
    std::string title;          // the app names its window
    glm::ivec2 size{540, 960};  // window units
    bool offscreen = false;     // render without showing a window
    bool vsync = true;
    bool resizable = true;
    bool preferEs = false;  // ask for OpenGL ES 3.0 before desktop 3.3 core
};

class Window {
public:
    // Null (with the reason logged) when no window or no suitable context can be made.
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    GlFlavour flavour() const { return flavour_; }
    // "#version 330 core\n" or "#version 300 es\nprecision highp float;\n".
    std::string_view shaderVersionLine() const;
    const std::string& videoDriver() const { return driver_; }
    bool offscreen() const { return offscreen_; }
    bool vsync() const { return vsync_; }

    glm::ivec2 windowSize() const;
    glm::ivec2 drawableSize() const;
    // The refresh rate of the display the window is on, in Hz; 60 when it reports none.
    int refreshRate() const;

    void Swap();

private:
    Window() = default;
    bool CreateContext(bool preferEs);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    GlFlavour flavour_ = GlFlavour::DesktopCore;
    std::string driver_;
    bool offscreen_ = false;
    bool vsync_ = false;
};

}  // namespace eng::platform
