/*
 * Forwards static clock and frame-rate calls to the running engine's TimeState, so these calls
 * need an engine.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace eng {

float Time::NoEngineDeltaTime() {
    return Engine::Get().time().deltaTime;  // logs and aborts
}
float Time::time() {
    // Float precision shrinks as the clock grows: from 16384 seconds on, neighbouring values are
    // about 0.002 apart. timeAsDouble keeps the finer value.
    return static_cast<float>(Engine::Get().time().time);
}
double Time::timeAsDouble() {
    return Engine::Get().time().time;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::Get().time().realtimeSinceStartup);
}
uint64_t Time::frameCount() {
    return Engine::Get().time().frameCount;
}
float Time::timeScale() {
    return Engine::Get().time().timeScale;
}

int Application::targetFrameRate() {
    return Engine::Get().time().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    Engine::Get().time().targetFrameRate = fps;
}
int Application::refreshRate() {
    return Engine::Get().time().refreshRate;
}

}  // namespace eng
