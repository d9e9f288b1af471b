// Camera and arena dressing: follow, shake, rope, round line, background colours.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/background.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/rope.h"
#include "game/gameplay/round_line.h"

namespace spinhole {
namespace {

// Frames are 1/120 s long, so Run(0.2f) means 24 of them.
constexpr float kStep = 1.0f / 120.0f;

struct ArenaTest : testing::Test {
    eng::Engine engine;
    // Declared after the engine because its initialiser uses it. It also exists before a test adds
    // the components that react to its events.
    GameEvents* events = engine.CreateGameObject("GameEvents")->AddComponent<GameEvents>();
    void Run(float seconds) {
        // Adding a half before the cast rounds to the nearest frame count; a quotient just under
        // 24 would otherwise be cut to 23.
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i)
            engine.Frame(kStep);
    }
};

TEST(CameraFollow, HangsBetweenCentreAndBallAndTrailsBeyondTheMaximum) {
    struct Case {
        float distance, expectedOffset, expectedHeight;
    };
    // At 30 the offset is 0.66 * 30 = 19.8 and the height 10 + 30 = 40. At 100 they are 66 and
    // 110. At 150 the height stays at 110 while the offset is 150 - 100 / 3 = 116.667. The
    // differing heights of ball and centre do not enter into it.
    for (Case c : {Case{30, 19.8f, 40}, Case{150, 116.667f, 110}, Case{100, 66, 110}}) {
        glm::vec3 p = CameraControl::FollowPosition({c.distance, 5, 0}, {0, -3, 0}, 1, 10, 100);
        EXPECT_NEAR(p.x, c.expectedOffset, 1e-3f) << c.distance;
        EXPECT_NEAR(p.y, c.expectedHeight, 1e-3f) << c.distance;
        EXPECT_FLOAT_EQ(p.z, 0);
    }
}

TEST_F(ArenaTest, CameraFollowsAfterUpdatesAndABounceDuringAShakeRestartsIt) {
    auto* ball = engine.CreateGameObject("ball");
    auto* hole = engine.CreateGameObject("hole");
    auto* rig = engine.CreateGameObject("camera rig");
    auto* cam = engine.CreateGameObject("camera", rig->transform());
    auto* control = rig->AddComponent<CameraControl>();
    control->playerBall = ball->transform();
    control->blackHole = hole->transform();
    control->cameraTransform = cam->transform();
    ball->transform()->SetPosition({0, 0, 30});
    // One frame is enough to reach the full follow position, here the distance of 30 from the case
    // above, turned onto the z axis.
    engine.Frame(kStep);
    EXPECT_NEAR(rig->transform()->position().z, 19.8f, 1e-4f);
    EXPECT_NEAR(rig->transform()->position().y, 40.0f, 1e-4f);

    events->Emit(GameEventType::OnCollider);
    Run(0.2f);
    // Keeps a handle to the first shake, since the second bounce puts a new one into shakeTween
    // and the old one could not be checked afterwards.
    eng::SequenceHandle first = control->shakeTween;
    EXPECT_TRUE(first.IsActive());
    events->Emit(GameEventType::OnCollider);
    EXPECT_FALSE(first.IsActive()) << "the second bounce replaces the running shake";
    EXPECT_TRUE(control->shakeTween.IsActive());
    Run(1.0f);
    EXPECT_FALSE(control->shakeTween.IsActive());
    // The shake moves the camera inside its rig while following moves the rig, so at rest the
    // local position is exactly zero wherever the ball is.
    EXPECT_EQ(cam->transform()->localPosition(), glm::vec3(0.0f)) << "the shake ends back at rest";
}

TEST_F(ArenaTest, RopeSpansItsTargetsAndShowsOnlyDuringARun) {
    auto* a = engine.CreateGameObject("a");
    auto* b = engine.CreateGameObject("b");
    a->transform()->SetPosition({0, 0, 0});
    b->transform()->SetPosition({0, 0, 10});
    auto* ropeObject = engine.CreateGameObject("rope");
    ropeObject->transform()->SetPosition({0, 1.5f, 0});
    auto* rope = ropeObject->AddComponent<Rope>();
    rope->target1 = a->transform();
    rope->target2 = b->transform();
    engine.Frame(kStep);
    // The targets are 10 apart and the scale along the rope is half of that. The position is their
    // midpoint in z, but the height stays the rope's own 1.5 although both targets lie at 0.
    EXPECT_FLOAT_EQ(ropeObject->transform()->localScale().y, 5.0f);
    EXPECT_EQ(ropeObject->transform()->position(), glm::vec3(0, 1.5f, 5));
    events->Emit(GameEventType::GameEnd);
    EXPECT_FALSE(ropeObject->activeSelf());
    // The rope is inactive by now and must still hear this event, so its subscription has to
    // outlast being switched off.
    events->Emit(GameEventType::GameStart);
    EXPECT_TRUE(ropeObject->activeSelf());
}

TEST_F(ArenaTest, RoundLineFadesOutWhenTheRoundIsAdded) {
    auto* line = engine.CreateGameObject("round line");
    auto* sprite = line->AddComponent<eng::SpriteRenderer>();
    auto* roundLine = line->AddComponent<RoundLine>();
    engine.Frame(kStep);
    EXPECT_EQ(sprite->alpha(), 0.0f);
    roundLine->StartRoundAnim();
    Run(0.2f);
    EXPECT_NEAR(sprite->alpha(), 0.7f, 0.05f);
    events->Emit(GameEventType::AddRound, {2});
    // The flag drops at once with the event, while the sprite still needs the following frames to
    // fade.
    EXPECT_FALSE(roundLine->inPlayRoundAnim);
    Run(0.2f);
    EXPECT_EQ(sprite->alpha(), 0.0f);
}

TEST_F(ArenaTest, BackgroundUsesEveryColourOncePerCycleWithTheLastOneLast) {
    auto* bg = engine.CreateGameObject("background");
    bg->AddComponent<eng::MeshRenderer>();
    auto* background = bg->AddComponent<Background>();
    const eng::Color A{1, 0, 0, 1}, B{0, 1, 0, 1}, C{0, 0, 1, 1};
    background->colorList = {A, B, C};
    // The first two draws may come in either order, but the last entry of the list closes the
    // cycle. Repeating it shows that the refill keeps this rule.
    for (int cycle = 0; cycle < 20; ++cycle) {
        eng::Color first = background->GetRandomColor();
        eng::Color second = background->GetRandomColor();
        EXPECT_TRUE((first == A && second == B) || (first == B && second == A));
        EXPECT_EQ(background->GetRandomColor(), C);
    }
    background->colorList = {B};
    // Empties the pool of colours still to be drawn, so nothing from the list of three can come up
    // after the change.
    background->canRandomList.clear();
    // With a single colour there is nothing to shuffle, and each draw has to return it again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(background->GetRandomColor(), B);
}

TEST_F(ArenaTest, BackgroundFadesOnANewLevelCuttingTheRunningFadeShort) {
    auto* bg = engine.CreateGameObject("background");
    auto* renderer = bg->AddComponent<eng::MeshRenderer>();
    auto* background = bg->AddComponent<Background>();
    background->colorList = {{1, 0, 0, 1}};
    background->fadeDuration = 1.0f;
    engine.Frame(kStep);
    events->Emit(GameEventType::AddLevel, {2});
    Run(0.5f);
    // Half of the one-second fade has passed, so this tween is still running when the next level
    // cuts in. The copy lets the test see it end after colorTween is replaced.
    eng::TweenHandle running = background->colorTween;
    events->Emit(GameEventType::AddLevel, {3});
    EXPECT_FALSE(running.IsActive());
    // Slightly longer than the full fade, so the second one has finished. The list holds one
    // colour, which makes the final value certain despite the random choice.
    Run(1.1f);
    EXPECT_EQ(renderer->material().GetColor("ColorCustom"), (eng::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace spinhole
