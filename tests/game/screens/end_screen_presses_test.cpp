// The end screens take real pointer presses only when they were meant for them: not in their
// first half second, not from a press that began before they opened; and the simulator's
// finger touches no button on any screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/sim/simulator.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/screens/reduced_motion.h"
#include "game/screens/ui_game_over.h"
#include "game/screens/ui_resurrection.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::SceneParts;
using screens_testing::ScreenScene;

// One run's world; every case gets a fresh one.
struct EndRun {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    ScreenScene scene{engine, SceneParts{.run = true}};

    EndRun() {
        for (const char* name : {"Start", "Game"})
            engine.scenes().Register(name, [](eng::Engine&) {});
        scene.Step(2);  // the run starts
    }
    void EndWith(int score) {
        scene.control->AddScore(score, {});
        scene.control->EndGame();
    }
    glm::vec2 CentreOf(std::string_view screen, std::string_view button) {
        eng::GameObject* root = scene.ui->GetOpenUI(screen)->gameObject();
        std::vector<eng::Button*> buttons;
        root->GetComponentsInChildren(buttons);
        for (eng::Button* b : buttons)
            if (b->gameObject()->name() == button)
                return b->GetComponent<eng::RectTransform>()->screenRect().center();
        ADD_FAILURE() << "no button " << button;
        return {};
    }
    void Down(glm::vec2 at) { engine.input().QueuePointerDown(at); }
    void Up(glm::vec2 at) { engine.input().QueuePointerUp(at); }
    // Steps until `seconds` of real time have passed since `from`.
    void StepTo(double from, double seconds) {
        while (engine.time().realtimeSinceStartup < from + seconds - 1e-9) scene.Step();
    }
    // Presses `at` from `down` to `up` seconds after `opened`.
    void Press(glm::vec2 at, double opened, double down, double up) {
        StepTo(opened, down);
        Down(at);
        StepTo(opened, up);
        Up(at);
    }
    int Count(const std::string& eventId) const {
        int n = 0;
        for (const auto& [id, params] : scene.analytics->events) n += id == eventId ? 1 : 0;
        return n;
    }
};

// Each press is [down, up] in seconds after the screen opened; true: it should count.
struct PressCase {
    const char* name;
    double down;
    double up;
    bool counts;
};
constexpr PressCase kPressCases[] = {
    {"tap at once", 0.0, 0.05, false},
    {"tap within the first half second", 0.3, 0.35, false},
    {"held from the first half second past it", 0.4, 0.9, false},
    {"tap after half a second", 0.55, 0.6, true},
};

TEST(EndScreenPresses, GameOverRestartCountsOnlyPressesBegunHalfASecondAfterOpening) {
    for (const PressCase& c : kPressCases) {
        SCOPED_TRACE(c.name);
        EndRun run;
        auto& [engine, scene] = run;
        run.EndWith(120);  // below the continue offer: game over at once
        ASSERT_TRUE(scene.IsOpen("UIGameOver"));
        const double opened = engine.time().realtimeSinceStartup;
        const glm::vec2 restart = run.CentreOf("UIGameOver", "BtnRestart");
        run.Press(restart, opened, c.down, c.up);
        scene.Step();  // the release lands; a restart reloads the scene only at the next frame
        EXPECT_EQ(run.Count("结束界面重开"), c.counts ? 1 : 0);
    }
}

TEST(EndScreenPresses, ContinueOfferCountsOnlyPressesBegunHalfASecondAfterOpening) {
    for (const PressCase& c : kPressCases) {
        SCOPED_TRACE(c.name);
        EndRun run;
        auto& [engine, scene] = run;
        run.EndWith(450);
        ASSERT_TRUE(scene.IsOpen("UIResurrection"));
        const double opened = engine.time().realtimeSinceStartup;
        const glm::vec2 watch = run.CentreOf("UIResurrection", "BtnAdRelife");
        run.Press(watch, opened, c.down, c.up);
        scene.Step(2);
        EXPECT_EQ(scene.ads->shows.size(), c.counts ? 1u : 0u);
    }
}

TEST(EndScreenPresses, APressBegunBeforeTheScreenOpenedNeverCounts) {
    EndRun run;
    auto& [engine, scene] = run;
    // The finger is down where the restart button will appear, before the screen is there.
    run.EndWith(120);
    const glm::vec2 restart = run.CentreOf("UIGameOver", "BtnRestart");
    scene.ui->CloseUI(scene.ui->GetOpenUI("UIGameOver"));
    scene.Step();
    run.Down(restart);
    scene.Step();
    scene.ui->OpenUI("UIGameOver");
    const double opened = engine.time().realtimeSinceStartup;
    run.StepTo(opened, 1.0);
    run.Up(restart);
    scene.Step();
    EXPECT_EQ(run.Count("结束界面重开"), 0);

    // Down on the button once presses count, then the screen is opened again under it.
    run.Down(restart);
    scene.Step();
    scene.ui->OpenUI("UIGameOver");
    scene.Step();
    run.Up(restart);
    scene.Step();
    EXPECT_EQ(run.Count("结束界面重开"), 0);
}

TEST(EndScreenPresses, TheSimulatorsFingerTouchesNoButtonOnAnyScreen) {
    EndRun run;
    auto& [engine, scene] = run;
    const glm::vec2 finger{sim::kTouchX, sim::kTouchY};
    for (const char* name :
         {"UIMain", "UIHistory", "UISetting", "UIMessage", "UISkin", "UIGameView", "UIStop",
          "UIResurrection", "UIRelifeTime", "UIGameOver"}) {
        SCOPED_TRACE(name);
        for (const char* open : {"UIGameView", "UIResurrection", "UIGameOver"})
            if (UIBase* screen = scene.ui->GetOpenUI(open)) scene.ui->CloseUI(screen);
        scene.Step();
        scene.ui->OpenUI(name);
        scene.Step();
        ASSERT_TRUE(scene.IsOpen(name));
        eng::GameObject* hit = engine.ui().Raycast(finger);
        if (std::string_view(name) == "UIGameView") {
            EXPECT_EQ(hit, nullptr) << "in play the finger reaches the ball: " << hit->name();
        }
        for (eng::GameObject* o = hit; o;
             o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
            EXPECT_EQ(o->GetComponent<eng::Button>(), nullptr) << "on " << o->name();
        scene.ui->CloseUI(scene.ui->GetOpenUI(name));
        scene.Step();
    }
}

// Both end screens come in over their first half second, while their presses are refused:
// from transparent, the panel growing to full size (only the fade with reduced motion).
TEST(EndScreenPresses, TheScreensComeInOverTheHalfSecondThePressesWait) {
    for (bool reduced : {false, true}) {
        for (int score : {120, 450}) {
            EndRun run;
            SetReducedMotion(reduced);  // a setting of this engine only
            run.EndWith(score);
            const char* name = score < 300 ? "UIGameOver" : "UIResurrection";
            eng::GameObject* root = run.scene.ui->GetOpenUI(name)->gameObject();
            auto* group = root->GetComponent<eng::CanvasGroup>();
            eng::GameObject* panel = nullptr;
            for (eng::Transform* child : root->transform()->children())
                if (child->gameObject()->name() == "Panel") panel = child->gameObject();
            ASSERT_TRUE(group && panel) << name;
            const auto scale = [&] { return panel->transform()->localScale().x; };
            run.scene.Step();
            EXPECT_LT(group->alpha, 0.05f) << name;
            EXPECT_EQ(scale() < 0.95f, !reduced) << name;
            run.StepTo(run.engine.time().realtimeSinceStartup, 0.25);
            EXPECT_GT(group->alpha, 0.05f) << name;
            EXPECT_LT(group->alpha, 0.9f) << name;
            run.StepTo(run.engine.time().realtimeSinceStartup, 0.3);
            EXPECT_EQ(group->alpha, 1.0f) << name;
            EXPECT_FLOAT_EQ(scale(), 1.0f) << name;
        }
    }
}

}  // namespace
}  // namespace spinhole
