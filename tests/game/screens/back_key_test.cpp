// The back key (Escape in the window, a phone's back key) read through the engine's input in
// stepped frames: it does what the newest screen's back, close or pause button does, and
// nothing on screens where leaving by accident would cost the player.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::SceneParts;
using screens_testing::ScreenScene;

void PressBackKey(ScreenScene& scene) {
    scene.engine.input().QueueKey(eng::Key::Escape, true);
    scene.Step();
    scene.engine.input().QueueKey(eng::Key::Escape, false);
    scene.Step();
}

struct BackKeyCase {
    const char* what;
    bool run;                                   // a run in play, its in-game screen open
    std::function<void(ScreenScene&)> prepare;  // after the scene's first frames
    int presses;
    std::vector<std::string> open;    // open afterwards
    std::vector<std::string> closed;  // not open afterwards
    int paused;                       // -1: not asked; else whether the run is paused
};

void OpenMenuAnd(ScreenScene& scene, const char* screen) {
    scene.ui->OpenUI("UIMain");
    scene.ui->OpenUI(screen);
}

const BackKeyCase kCases[] = {
    {"in play it pauses", true, nullptr, 1, {"UIGameView", "UIStop"}, {}, 1},
    {"on the pause screen it resumes", true, nullptr, 2, {"UIGameView"}, {"UIStop"}, 0},
    {"settings go back to the menu",
     false,
     [](ScreenScene& s) { OpenMenuAnd(s, "UISetting"); },
     1,
     {"UIMain"},
     {"UISetting"},
     -1},
    {"records go back to the menu",
     false,
     [](ScreenScene& s) { OpenMenuAnd(s, "UIHistory"); },
     1,
     {"UIMain"},
     {"UIHistory"},
     -1},
    {"skins go back to the menu",
     false,
     [](ScreenScene& s) { s.ui->OpenUI("UISkin"); },
     1,
     {"UIMain"},
     {"UISkin"},
     -1},
    {"a short message lets it through to the screen beneath",
     false,
     [](ScreenScene& s) {
         OpenMenuAnd(s, "UISetting");
         s.ui->OpenUIMore("UIMessage", std::string("hello"));
     },
     1,
     {"UIMain", "UIMessage"},
     {"UISetting"},
     -1},
    {"two presses on settings over the menu leave the menu open",
     false,
     [](ScreenScene& s) { OpenMenuAnd(s, "UISetting"); },
     2,
     {"UIMain"},
     {"UISetting"},
     -1},
    {"the main menu stays",
     false,
     [](ScreenScene& s) { s.ui->OpenUI("UIMain"); },
     1,
     {"UIMain"},
     {},
     -1},
    {"a run held by the game (a tutorial step) is not paused over it",
     true,
     [](ScreenScene& s) { s.control->PauseGame(); },
     1,
     {"UIGameView"},
     {"UIStop"},
     1},
    {"the countdown after a continue is not interrupted",
     true,
     [](ScreenScene& s) { s.ui->OpenUI("UIRelifeTime"); },
     1,
     {"UIGameView", "UIRelifeTime"},
     {"UIStop"},
     0},
    {"the continue offer is not declined by accident",
     true,
     [](ScreenScene& s) {
         s.control->AddScore(300, {});
         s.control->EndGame();
     },
     1,
     {"UIResurrection"},
     {"UIGameOver"},
     -1},
};

TEST(BackKey, DoesWhatEachScreensBackOrPauseButtonDoes) {
    for (const BackKeyCase& c : kCases) {
        SCOPED_TRACE(c.what);
        eng::Engine engine{screens_testing::ScreenEngineOptions()};
        engine.scenes().Register("Game", [](eng::Engine&) {});
        ScreenScene scene{engine, SceneParts{.run = c.run}};
        scene.Step(3);
        if (c.run) {
            ASSERT_TRUE(scene.IsOpen("UIGameView"));
        }
        if (c.prepare) c.prepare(scene);
        for (int i = 0; i < c.presses; ++i) PressBackKey(scene);
        for (const std::string& name : c.open) EXPECT_TRUE(scene.IsOpen(name)) << name;
        for (const std::string& name : c.closed) EXPECT_FALSE(scene.IsOpen(name)) << name;
        if (c.paused >= 0) {
            ASSERT_NE(scene.control, nullptr);
            EXPECT_EQ(scene.control->inPause(), c.paused == 1);
        }
    }
}

TEST(BackKey, AHeldKeyActsOnceAndTheGameOverScreenGoesHome) {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    bool home = false;
    engine.scenes().Register("Start", [&home](eng::Engine&) { home = true; });
    ScreenScene scene{engine, SceneParts{.run = true}};
    scene.Step(3);
    engine.input().QueueKey(eng::Key::Escape, true);
    scene.Run(1.0f);  // held for a second: paused once, not paused and resumed in turn
    EXPECT_TRUE(scene.control->inPause());
    EXPECT_TRUE(scene.IsOpen("UIStop"));
    engine.input().QueueKey(eng::Key::Escape, false);
    scene.Step();

    PressBackKey(scene);
    EXPECT_FALSE(scene.control->inPause());
    scene.control->EndGame();  // under 300 points: game over
    ASSERT_TRUE(scene.IsOpen("UIGameOver"));
    PressBackKey(scene);
    scene.Step(2);
    EXPECT_TRUE(home) << "the start scene was asked for";
}

}  // namespace
}  // namespace spinhole
