// Device events to the engine: the finger (left mouse or first touch), Space, the back key,
// and the letterbox mapping, as the UI sees them.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/sdl_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"

namespace eng::platform {
namespace {

// Feeds hand-built SDL events through SdlInput into an Engine and checks what its input and UI
// report. The builders Mouse, Finger and KeyEvent fill only the fields a test needs, and the
// fixture's Send passes an event on with the current letterbox. What was sent is read back after
// engine_.Frame, which also ends the one-frame down and up states. Positions arrive in a 1080 by
// 1920 space whose y grows upwards, while SDL's window y grows downwards.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union and motion and button events lay out their fields differently, so the
    // member written must match the type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// SDL gives touch positions as fractions from 0 to 1 and not in window units, so x and y here do
// not depend on the window size.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The scancode stays 0, SDL's unknown one; a test that depends on it sets it afterwards.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class PlatformInput : public testing::Test {
protected:
    // A half-size portrait window: one window unit is two reference pixels.
    void Send(const SDL_Event& e) {
        // Handle's result is ignored here; tests that care whether an event was taken call Handle
        // themselves.
        input_.Handle(e, box_, engine_.input());
        input_.Flush(engine_.input());
    }
    Engine engine_;
    SdlInput input_;
    Letterbox box_ = ComputeLetterbox({540, 960}, {540, 960});
};

TEST_F(PlatformInput, LeftMouseIsTheFingerInReferencePixels) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 160));
    engine_.Frame(1.0f / 120);
    EXPECT_TRUE(engine_.input().pointerDownThisFrame());
    // Twice the window units, with y turned over: 100 becomes 200, and 160 from the top becomes
    // 320 from the top, or 1600 from the bottom.
    EXPECT_EQ(engine_.input().pointerPosition(), glm::vec2(200, 1920 - 320));

    Send(Mouse(SDL_MOUSEMOTION, 110, 160));
    Send(Mouse(SDL_MOUSEMOTION, 120, 170));
    ASSERT_EQ(engine_.input().screenWidth(), 1080);
    engine_.Frame(1.0f / 120);
    EXPECT_TRUE(engine_.input().pointerHeld());
    // Two moves came before this frame and the later one counts: (120, 170) gives (240, 1580).
    EXPECT_EQ(engine_.input().pointerPosition(), glm::vec2(240, 1920 - 340));

    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));  // not the finger
    Send(Mouse(SDL_MOUSEBUTTONUP, 120, 170));
    engine_.Frame(1.0f / 120);
    EXPECT_TRUE(engine_.input().pointerUpThisFrame());
    EXPECT_FALSE(engine_.input().pointerHeld());
}

TEST_F(PlatformInput, FirstTouchIsTheFingerAndOthersAreIgnored) {
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f));  // a second finger
    // Lifting the second finger must not end the first one's hold.
    Send(Finger(SDL_FINGERUP, 2, 0.1f, 0.1f));
    // The mouse events SDL makes from touches are not a second pointer.
    Send(Mouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    engine_.Frame(1.0f / 120);
    EXPECT_TRUE(engine_.input().pointerHeld());
    EXPECT_EQ(engine_.input().pointerPosition(), glm::vec2(540, 960));
    EXPECT_FALSE(engine_.input().pointerUpThisFrame());

    Send(Finger(SDL_FINGERUP, 1, 0.25f, 0.75f));
    engine_.Frame(1.0f / 120);
    EXPECT_FALSE(engine_.input().pointerHeld());
    // The release carries its own position: 0.25 * 1080 is 270, and 0.75 down from the top leaves
    // 1920 - 1440 = 480.
    EXPECT_EQ(engine_.input().pointerPosition(), glm::vec2(270, 480));
}

TEST_F(PlatformInput, SpaceIsTheHeldKeyAndFocusLossReleasesEverything) {
    Send(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    Send(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, true));  // auto-repeat is not a new press
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    engine_.Frame(1.0f / 120);
    EXPECT_TRUE(engine_.input().GetKeyDown(Key::Space));
    // A second frame without new events separates the held state, which stays, from the press,
    // which lasts one frame.
    engine_.Frame(1.0f / 120);
    EXPECT_TRUE(engine_.input().GetKey(Key::Space));
    EXPECT_FALSE(engine_.input().GetKeyDown(Key::Space));

    input_.ReleaseAll(engine_.input());
    engine_.Frame(1.0f / 120);
    EXPECT_FALSE(engine_.input().GetKey(Key::Space));
    EXPECT_FALSE(engine_.input().pointerHeld());
    // Focus loss ends the hold as an ordinary release, so code waiting for the pointer to go up
    // still sees it.
    EXPECT_TRUE(engine_.input().pointerUpThisFrame());
}

TEST_F(PlatformInput, EscapeAndAPhonesBackKeyAreTheBackKey) {
    struct Case {
        const char* what;
        SDL_Keycode sym;
        SDL_Scancode scancode;
    };
    const Case cases[] = {
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
        {"a phone's back key", SDLK_AC_BACK, SDL_SCANCODE_AC_BACK},
        {"a back key known only by its scancode", SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Event down = KeyEvent(SDL_KEYDOWN, c.sym);
        down.key.keysym.scancode = c.scancode;
        EXPECT_TRUE(input_.Handle(down, box_, engine_.input()));
        engine_.Frame(1.0f / 120);
        EXPECT_TRUE(engine_.input().GetKeyDown(Key::Escape));
        // Copying the press keeps both sym and scancode, so the release is recognised by the same
        // route; it also leaves the key up for the next case.
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        EXPECT_TRUE(input_.Handle(up, box_, engine_.input()));
        engine_.Frame(1.0f / 120);
        EXPECT_FALSE(engine_.input().GetKey(Key::Escape));
    }
    SDL_Event other = KeyEvent(SDL_KEYDOWN, SDLK_a);
    other.key.keysym.scancode = SDL_SCANCODE_A;
    EXPECT_FALSE(input_.Handle(other, box_, engine_.input())) << "other keys are not input";
}

TEST_F(PlatformInput, ClicksReachButtonsThroughTheLetterbox) {
    // A wide window: the button sits in the letter-boxed area, not where the raw window
    // coordinates would put it.
    box_ = ComputeLetterbox({1600, 900}, {1600, 900});
    Canvas* canvas = ui::MakeCanvas(engine_, "UIMain");
    int clicks = 0;
    ui::MakeButton(*canvas->gameObject(), "BtnPlay", ui::Fixed(ui::kCenter, {0, -400}, {400, 160}),
                   Color::White(), [&] { ++clicks; });
    engine_.Frame(1.0f / 120);
    // The button's centre, (540, 560) in reference pixels, in window units.
    const float scale = 900.0f / 1920.0f;
    // The game is 1080 * 0.46875, about 506 units, wide in a window of 1600, so the viewport's
    // left edge must be added. Truncating y from 637.5 to 637 moves the point by about one
    // reference pixel, far inside the button's 160.
    const int x = static_cast<int>(box_.viewport.x + 540 * scale);
    const int y = static_cast<int>(900 - 560 * scale);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    // Press and release each get a frame of their own, so the button sees the pointer go down and
    // then up.
    engine_.Frame(1.0f / 120);
    Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
    engine_.Frame(1.0f / 120);
    EXPECT_EQ(clicks, 1);

    // Same height as the button but left of the viewport, so only the horizontal mapping keeps
    // this click from counting.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 20, y));  // on the bar beside the game
    engine_.Frame(1.0f / 120);
    Send(Mouse(SDL_MOUSEBUTTONUP, 20, y));
    engine_.Frame(1.0f / 120);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace eng::platform
