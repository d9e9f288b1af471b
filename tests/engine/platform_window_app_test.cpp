// The window loop's handling of a window going out of sight: a browser tab that is hidden
// arrives as SDL's window-hidden event and must stop the game until it shows again.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/window_app.h"

namespace eng::platform {
namespace {

void PushWindowEvent(const WindowApp& app, SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.windowID = SDL_GetWindowID(app.window()->sdl());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST(PlatformWindowApp, AHiddenWindowStepsNothingUntilItShowsAgain) {
    Engine engine;
    WindowAppOptions options;
    options.window.offscreen = true;
    WindowApp app(engine, options);
    ASSERT_TRUE(app.ok());
    app.RunOneFrame();  // whatever the window's creation queued

    std::vector<bool> away;
    int steps = 0;
    app.onBackgroundChanged = [&](bool inBackground) { away.push_back(inBackground); };
    app.beforeStep = [&](Engine&) { ++steps; };

    PushWindowEvent(app, SDL_WINDOWEVENT_HIDDEN);
    EXPECT_FALSE(app.RunOneFrame());
    PushWindowEvent(app, SDL_WINDOWEVENT_HIDDEN);  // told twice: still one change
    EXPECT_FALSE(app.RunOneFrame());
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(away, std::vector<bool>{true});

    PushWindowEvent(app, SDL_WINDOWEVENT_SHOWN);
    EXPECT_TRUE(app.RunOneFrame());
    EXPECT_EQ(away, (std::vector<bool>{true, false}));
    PushWindowEvent(app, SDL_WINDOWEVENT_SHOWN);  // shown while shown: no change
    EXPECT_TRUE(app.RunOneFrame());
    EXPECT_EQ(away, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace eng::platform
