#pragma once
// The clock values one engine keeps (read through Time, time.h).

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

}  // namespace eng
