#pragma once
// Clock values of the current frame. Game time advances by the frame step; in headless
// runs real time is the same fixed-step clock so that runs are reproducible.

#include <cstdint>

namespace eng {

struct TimeState {
    float deltaTime = 0.0f;  // game-time step of this frame
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;  // game time since start
    double realtimeSinceStartup = 0.0;
    uint64_t frameCount = 0;
    float timeScale = 1.0f;
    int targetFrameRate = -1;  // -1: the platform default
    int refreshRate = 60;      // the display's refresh rate, set by the backend
};

// Read-only access for game code.
class Time {
public:
    // Inline: every moving object reads it every frame. Without a running engine it fails
    // as Engine::Get() does.
    static float deltaTime() { return state_ ? state_->deltaTime : NoEngineDeltaTime(); }
    static float time();
    static double timeAsDouble();
    static float realtimeSinceStartup();
    static uint64_t frameCount();
    static float timeScale();

private:
    friend class Engine;
    static float NoEngineDeltaTime();
    inline static const TimeState* state_ = nullptr;  // the running engine's
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int refreshRate();  // the display's refresh rate in Hz
};

}  // namespace eng
