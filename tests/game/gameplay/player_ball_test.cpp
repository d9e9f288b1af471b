// The player ball: bounce by distance, gravity, combo count, turning, rounds, the dead
// distance, the records' distance, and the timed power-up states.
#include "game/gameplay/player_ball.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "game/gameplay/game_utils.h"
#include "run_test_scene.h"

namespace spinhole {
namespace {

using testing::RunScene;

struct PlayerBallTest : ::testing::Test {
    eng::Engine engine;
    RunScene scene{engine};
    testing::EventRecorder recorder{*scene.events};
    PlayerBall& ball = *scene.ball;

    void SetUp() override { scene.StartRun(); }
    void Touch(bool down) {
        if (down)
            engine.input().QueuePointerDown({100, 100});
        else
            engine.input().QueuePointerUp({100, 100});
    }
};

TEST_F(PlayerBallTest, BounceWeakensWithDistanceAndDoublesInRewardAndJump) {
    struct Case {
        float height, velocity;
    };
    // Distance 20 gives the full 30 and distance 40 gives 17.5, halfway between 30 and 5.
    // Distances 50 and 70 both give 5, so the bounce has a floor.
    for (const Case& c : {Case{20, 30}, Case{40, 17.5f}, Case{50, 5}, Case{70, 5}}) {
        ball.height = c.height;
        ball.Jump(1);
        EXPECT_FLOAT_EQ(ball.velocity, c.velocity) << c.height;
        // Set by hand, so the doubling depends on the remaining time alone and no end callback is
        // involved. Jump replaces the velocity: adding to it would give three times the base here,
        // not two.
        ball.rewardRemainTime = 5;
        ball.Jump(1);
        EXPECT_FLOAT_EQ(ball.velocity, 2 * c.velocity) << c.height;
        // The two factors multiply: at distance 20 the speed is 30 x 2 x 2 = 120.
        ball.Jump(2);  // the jump power-up during a reward phase
        EXPECT_FLOAT_EQ(ball.velocity, 4 * c.velocity) << c.height;
        ball.rewardRemainTime = 0;
    }
}

TEST_F(PlayerBallTest, FallsAt35PerSecondAndThreeTimesFasterInReward) {
    scene.Run(1);
    EXPECT_NEAR(ball.velocity, -35.0f, 1e-3f);
    // Half of 35 x 1 squared is 17.5. Stepping at 120 frames per second adds an error of up to
    // about 0.15, which the tolerance of 0.2 covers.
    EXPECT_NEAR(ball.height, 30.0f - 17.5f, 0.2f);

    ball.velocity = 0;
    // At 105 per second squared the ball drops about 52.5 in the second, more than the 12.5 left
    // from the first half of the test.
    ball.height = 100;  // room to fall without reaching the centre
    ball.ActiveReward(5, nullptr);
    scene.Run(1);
    EXPECT_NEAR(ball.velocity, -105.0f, 1e-2f);
}

TEST_F(PlayerBallTest, ComboCountsBouncesUntilTheBallFallsBack) {
    scene.control->ColliderPlayer();
    scene.control->ColliderPlayer();
    EXPECT_EQ(ball.multipleJumpHit, 2);
    int framesUp = 0;
    // The count is checked before each step, so it must hold for the whole climb. The limit of
    // 1000 frames ends the loop if the ball never turns back.
    while (ball.velocity >= 0 && framesUp < 1000) {
        EXPECT_EQ(ball.multipleJumpHit, 2);
        scene.Step();
        ++framesUp;
    }
    EXPECT_EQ(ball.multipleJumpHit, 0) << "reset in the first frame of falling";
    // The second bounce set the speed to 30 again without stacking, so the climb lasts 30 / 35 =
    // 0.857 s, about 103 frames.
    EXPECT_NEAR(framesUp, 30.0f / 35.0f * 120, 2);
}

TEST_F(PlayerBallTest, TouchSpinsUpAndReleaseSlowsAtTwiceTheRate) {
    Touch(true);
    scene.Run(0.2f);
    // The spin gains 200 degrees per second each second while touched: 200 x 0.2 = 40. The angle
    // covered is about 4 degrees.
    EXPECT_NEAR(ball.rotationSpeed.curSpeed, 40.0f, 1e-3f);
    EXPECT_NEAR(ball.rotation, 0.5f * 200 * 0.2f * 0.2f, 0.2f);
    Touch(false);
    scene.Run(0.05f);
    // Six frames of braking at 400 take off 20, leaving 20. The full second that follows would
    // take off far more, so the zero below shows that the spin stops there and does not reverse.
    EXPECT_NEAR(ball.rotationSpeed.curSpeed, 40.0f - 400 * 0.05f, 1e-3f);
    scene.Run(1);
    EXPECT_EQ(ball.rotationSpeed.curSpeed, 0.0f);

    engine.input().QueueKey(eng::Key::Space, true);  // the key counts as a touch too
    scene.Step();
    EXPECT_GT(ball.rotationSpeed.curSpeed, 0.0f);
}

TEST_F(PlayerBallTest, PassingAFullTurnAddsExactlyOneRound) {
    scene.control->debugMode = true;
    Touch(true);
    ball.rotation = 359.9f;
    // Starting at the top speed keeps acceleration out of the sum: one frame turns the ball 100 /
    // 120 = 0.833 degrees, from 359.9 past 360 to 0.733.
    ball.rotationSpeed.curSpeed = ball.maxRotationSpeed;
    scene.Step();
    EXPECT_EQ(scene.control->gameData().round, 2);
    EXPECT_NEAR(ball.rotation, 359.9f + 100 * testing::kStep - 360, 1e-3f);
    scene.Run(3);  // 300 more degrees: no further round
    EXPECT_EQ(scene.control->gameData().round, 2);
    ASSERT_EQ(recorder.Count(GameEventType::AddRound), 1);
}

TEST_F(PlayerBallTest, DeadDistanceEndsTheRunOnceUnlessInvincible) {
    ball.ActiveInvincibility(5);  // no shield template here: the time runs without one
    // At -60 one frame moves the ball inward by about 0.5, from 2.2 to 1.7. The same start is used
    // twice, so the invincibility time is the one difference between bouncing and dying.
    ball.height = 2.2f;
    ball.velocity = -60;
    scene.Step();
    EXPECT_FLOAT_EQ(ball.velocity, 30.0f) << "bounces off the centre";
    EXPECT_TRUE(scene.control->IsInGame());

    ball.invincibilityRemainTime = 0;
    ball.height = 2.2f;
    ball.velocity = -60;
    scene.Step();
    EXPECT_EQ(scene.control->gameData().gameState, GameState::End);
    // A further second of frames shows that the end is announced and recorded once, not again in
    // each frame spent in the End state.
    scene.Run(1);
    EXPECT_EQ(recorder.Count(GameEventType::GameEnd), 1);
    EXPECT_EQ(scene.records->records.size(), 1u);
    EXPECT_FALSE(ball.gameObject()->activeSelf());
}

TEST_F(PlayerBallTest, RecordsTheFarthestDistanceSinceTheReset) {
    ball.Jump(1);  // 30 up from distance 30: peaks 30 + 30^2 / 70 further out
    // The peak comes after 0.857 s, so at 1.2 s the ball has already dropped back to about 40.8.
    // The record must hold the peak of 42.86 and not the distance at the end.
    scene.Run(1.2f);
    scene.control->EndGame();
    ASSERT_EQ(scene.records->records.size(), 1u);
    EXPECT_NEAR(scene.records->records[0].height, 30 + 900.0f / 70, 0.2f);

    // A continue resets it to the starting distance, never below.
    scene.control->RelifeGame();
    EXPECT_EQ(ball.maxHeight(), 30.0f);
}

TEST_F(PlayerBallTest, CircleHoldsTheDistanceThenLeavesOneSecondOfInvincibility) {
    scene.control->debugMode = false;
    ball.ActiveCircle(360, 360);
    EXPECT_EQ(scene.audio->effects, std::vector<std::string>{"VFX/Prop_Circle_Sfx"});
    const float heightAtStart = ball.height;
    // The spin starts at 360 and loses 360 per second, so after 0.7 s it is still at 108, just
    // above the normal top speed of 100 where the circle ends.
    scene.Run(0.7f);
    EXPECT_TRUE(ball.isActiveCircle);
    // Compared exactly, because the distance must not move at all; 0.7 s of normal gravity would
    // have taken away about 8.6.
    EXPECT_EQ(ball.height, heightAtStart);
    EXPECT_TRUE(ball.isInvincibility());
    scene.Run(0.05f);  // (360 - 100) / 360 = 0.722 s
    EXPECT_FALSE(ball.isActiveCircle);
    EXPECT_TRUE(ball.hasTempInvincibility);
    EXPECT_TRUE(ball.isInvincibility());
    scene.control->PauseGame();  // the grace second counts game time even while paused
    scene.Run(1.05f);
    EXPECT_FALSE(ball.hasTempInvincibility);
    EXPECT_FALSE(ball.isInvincibility());
}

TEST_F(PlayerBallTest, RewardPickedAgainRestartsThePhaseAndEndsOnce) {
    int firstEnds = 0, secondEnds = 0;
    ball.ActiveReward(5, [&] { ++firstEnds; });
    scene.Run(3);
    ball.ActiveReward(5, [&] { ++secondEnds; });
    // This is 7.9 s after the first pickup, well past its own end at 5 s. The second call replaces
    // both the time and the callback, so the first callback is dropped without being run.
    scene.Run(4.9f);
    EXPECT_TRUE(ball.IsActiveReward());
    EXPECT_EQ(secondEnds, 0);
    scene.Run(0.2f);
    EXPECT_FALSE(ball.IsActiveReward());
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 1);
    scene.Run(1);
    EXPECT_EQ(secondEnds, 1);
}

TEST_F(PlayerBallTest, JumpPowerUpBouncesTwiceAsHighAndKeepsItsLookUntilTheFall) {
    ball.height = 20;
    ball.ActiveJump(2);
    // Distance 20 gives a bounce of 30, and the power-up's factor of 2 makes it 60.
    EXPECT_FLOAT_EQ(ball.velocity, 60.0f);
    // The state is a set of bits, so the jump bit is tested by itself and other power-ups may be
    // active beside it.
    EXPECT_NE(ball.activePropState & GameUtils::activeJump, 0);
    EXPECT_EQ(scene.audio->effects, std::vector<std::string>{"VFX/Jump"});
    while (ball.velocity >= 0) scene.Step();
    EXPECT_EQ(ball.activePropState & GameUtils::activeJump, 0);
}

TEST_F(PlayerBallTest, PausedOrLockedBallStandsStillWithItsTimers) {
    ball.ActiveInvincibility(2);
    ball.ActiveReward(2, nullptr);
    scene.control->PauseGame();
    const float h = ball.height;
    // Five seconds is longer than both timers of 2 s. Exact equality shows that not even one frame
    // was taken off them.
    scene.Run(5);
    EXPECT_EQ(ball.height, h);
    EXPECT_EQ(ball.invincibilityRemainTime, 2.0f);
    EXPECT_EQ(ball.rewardRemainTime, 2.0f);
}

TEST(PlayerBallGuide, AsksForTheLaterStepsOncePerApproach) {
    eng::Engine engine;
    RunScene scene(engine, /*withGuide=*/true);
    scene.StartRun();
    scene.control->debugMode = true;
    // Drops the checks made while the run was starting, so the counts below cover the approaches
    // alone.
    scene.guide->checks.clear();
    PlayerBall& ball = *scene.ball;

    const std::vector<GuideId> oneApproach = {GuideId::NoBlackCenter, GuideId::ScoreBallBlack,
                                              GuideId::GetProp};
    ball.height = 5;
    scene.Step();
    EXPECT_TRUE(scene.guide->checks.empty()) << "not armed: it never was farther out";
    for (int approach = 1; approach <= 2; ++approach) {
        ball.height = 20;
        // Clears the speed left from the previous approach, so the ball drifts by less than 0.2
        // during the 12 frames near the centre.
        ball.velocity = 0;
        scene.Step();
        ball.height = 5;
        scene.Run(0.1f);  // several frames within 8 of the centre
        // Three checks for each approach, so 3 and then 6. Staying close for several frames adds
        // none, and going back out to 20 arms them again.
        EXPECT_EQ(scene.guide->checks.size(), 3u * approach);
    }
    EXPECT_TRUE(std::equal(oneApproach.begin(), oneApproach.end(), scene.guide->checks.begin()));

    scene.guide->hasGuide = false;  // tutorial passed: no more checks
    ball.height = 20;
    scene.Step();
    ball.height = 5;
    scene.Step();
    EXPECT_EQ(scene.guide->checks.size(), 6u);
}

TEST(PlayerInputTest, APressOnAScreenButtonIsNotATouch) {
    eng::Engine engine;
    eng::Canvas* canvas = eng::ui::MakeCanvas(engine, "Canvas");
    eng::ui::MakeButton(*canvas->gameObject(), "BtnPause",
                        eng::ui::Fixed(eng::ui::kCenter, {0, 0}, {400, 160}));
    auto* input = engine.CreateGameObject("Ball")->AddComponent<PlayerInput>();
    const glm::vec2 onButton{540, 960}, onField{100, 100};

    engine.input().QueuePointerDown(onButton);
    engine.Frame(testing::kStep);
    EXPECT_FALSE(input->hasTouch());
    // Release and new press are queued for the same frame and taken in this order, so the frame
    // ends with the pointer down on the field.
    engine.input().QueuePointerUp(onButton);
    engine.input().QueuePointerDown(onField);
    engine.Frame(testing::kStep);
    EXPECT_TRUE(input->hasTouch());
    engine.input().QueuePointerUp(onField);
    engine.Frame(testing::kStep);
    EXPECT_FALSE(input->hasTouch());
}

TEST(PlayerBallAlone, WithoutARunControllerItStaysInert) {
    eng::Engine engine;
    eng::TestLogSink log;
    eng::GameObject* go = engine.CreateGameObject("PlayerBall");
    go->AddComponent<PlayerInput>();
    auto* ball = go->AddComponent<PlayerBall>();
    // Set before the first frame, so any gravity applied in the two frames would show as a lower
    // value.
    ball->height = 30;
    engine.Frame(testing::kStep);
    engine.Frame(testing::kStep);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "GameControl not instance"));
    EXPECT_EQ(ball->height, 30.0f);
}

TEST(PlayerBallAlone, UnregistersWhenDestroyed) {
    eng::Engine engine;
    RunScene scene(engine);
    scene.Step();
    ASSERT_EQ(scene.control->playerBall(), scene.ball);
    engine.Destroy(scene.ball->gameObject());
    // The frame after Destroy lets the removal finish before the controller is asked for its ball.
    scene.Step();
    EXPECT_EQ(scene.control->playerBall(), nullptr);
    scene.control->EndGame();  // still safe without a ball
    EXPECT_EQ(scene.records->records.at(0).height, 0.0f);
}

}  // namespace
}  // namespace spinhole
