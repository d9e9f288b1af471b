// The HUD's power-up badge: the picked power-up's icon with its timer ring emptying on the
// clock, the latest of several in action, and back to hidden when none lasts.
#include "game/screens/power_up_badge.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "field_test_scene.h"
#include "game/content/effect_templates.h"

namespace spinhole {
namespace {

using testing::FieldScene;

struct PowerUpBadgeTest : ::testing::Test {
    FieldScene scene;
    PowerUpBadge* badge = nullptr;
    void SetUp() override {
        RegisterEffectTemplates(scene.engine);
        scene.StartQuietRun();
        eng::GameObject* go = scene.engine.CreateGameObject("Badge");
        badge = go->AddComponent<PowerUpBadge>();
        eng::GameObject* body = scene.engine.CreateGameObject("Body", go->transform());
        badge->body = body;
        badge->icon = body->AddComponent<eng::Image>();
        badge->ring =
            scene.engine.CreateGameObject("Ring", body->transform())->AddComponent<eng::Image>();
        scene.Step();
    }
    GameControl& control() { return scene.control(); }
    bool shown() const { return badge->body->activeSelf(); }
};

TEST_F(PowerUpBadgeTest, TheRingEmptiesWithTheTimeLeftThenTheBadgeHides) {
    EXPECT_FALSE(shown());
    control().PickProp("prop_07", {});  // invincibility, 4 s
    scene.Step();
    EXPECT_TRUE(shown());
    EXPECT_EQ(badge->kind(), PropEnum::Invincibility);
    EXPECT_NEAR(badge->ring->fillAmount, 1.0f, 0.01f);
    scene.Run(2.0f);
    EXPECT_NEAR(badge->ring->fillAmount, 0.5f, 0.02f);
    scene.Run(2.1f);
    EXPECT_FALSE(shown());
    EXPECT_EQ(badge->remaining(), 0.0f);
}

TEST_F(PowerUpBadgeTest, TheLatestPickShowsAndTheOtherComesBackWhenItEnds) {
    control().PickProp("prop_07", {});  // invincibility, 4 s
    scene.Run(0.5f);
    control().PickProp("prop_02", {});  // the burst: a short moment
    scene.Step();
    EXPECT_EQ(badge->kind(), PropEnum::Burst);
    scene.Run(1.1f);
    EXPECT_TRUE(shown());
    EXPECT_EQ(badge->kind(), PropEnum::Invincibility);  // still running
    EXPECT_LT(badge->remaining(), 0.65f);
}

TEST_F(PowerUpBadgeTest, TheEndOfTheRunHidesIt) {
    control().PickProp("prop_03", {});  // the magnet, 4 s
    scene.Step();
    EXPECT_TRUE(shown());
    control().EndGame();
    scene.Step();
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace spinhole
