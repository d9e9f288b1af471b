#pragma once
// Clock values of the current frame. Game time advances by the frame step; in headless
// runs real time is the same fixed-step clock so that runs are reproducible.

#include <cstdint>

#include "engine/core/engine_context.h"
#include "engine/core/time_state.h"

namespace eng {

// Read-only access for game code.
class Time {
public:
    // Inline: every moving object reads it every frame. Without a running engine it fails
    // as Engine::Get() does.
    static float deltaTime() {
        const EngineContext* context = EngineContext::Current();
        return context ? context->time.deltaTime : NoEngineDeltaTime();
    }
    static float time();
    static double timeAsDouble();
    static float realtimeSinceStartup();
    static uint64_t frameCount();
    static float timeScale();

private:
    static float NoEngineDeltaTime();
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int refreshRate();  // the display's refresh rate in Hz
};

}  // namespace eng
