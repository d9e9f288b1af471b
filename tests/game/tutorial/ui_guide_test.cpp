// The tutorial overlay driven by a finger on the screen: the spin step's pause and resume,
// its end by the ball's turn, the tap steps' guard, the throw and the shield their tap gives
// the ball, and what the status reads of it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "game/foundation/csv_manager.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/tutorial/guide_status.h"
#include "tests/game/tutorial/guide_scene.h"

namespace spinhole::tutorial_testing {
namespace {

using GuideOverlay = GuideScene;

float TipAlpha(UIGuide* screen) {
    return screen->tipText->alpha();
}

TEST_F(GuideOverlay, SpinStepRunsOnlyWhileTouchedAndEndsByTheTurnAlone) {
    LoadGame();
    UIGuide* screen = overlay();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tipText->text, guide().GetGuideData()->GetDesc());
    EXPECT_FALSE(screen->tipText->text.empty());
    EXPECT_TRUE(control()->inPause());

    // No guard for this step: a press at once resumes the run. Pressing and releasing
    // alternates the run between going on and paused, and the turn stands still meanwhile.
    eng::Ref<UIGuide> open = screen;
    Press();
    Step();
    EXPECT_FALSE(control()->inPause());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Step(2);
        Release();
        Step();
        EXPECT_TRUE(control()->inPause());
        const float pausedAt = ball().rotation;
        Run(0.25f);
        EXPECT_EQ(ball().rotation, pausedAt) << "a paused run does not turn";
        ASSERT_TRUE(open);
        EXPECT_FLOAT_EQ(TipAlpha(screen), 1.0f) << "the tip is back";
        Press();
        Step();
        EXPECT_FALSE(control()->inPause());
    }
    Run(0.1f);
    ASSERT_TRUE(open);
    EXPECT_LT(TipAlpha(screen), 0.6f) << "the tip fades out while touched";
    EXPECT_GT(ball().rotation, 0.0f);
    ASSERT_LT(ball().rotation, UIGuide::kSpinDegrees) << "still short of the turn";

    // The finger stays down: the turn alone ends the step.
    int frames = 0;
    while (overlay() && frames++ < 600) Step();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_GE(ball().rotation, UIGuide::kSpinDegrees);
    EXPECT_EQ(CurrentStep(), 1);
    EXPECT_TRUE(CurrentStepEnded());
    EXPECT_FALSE(control()->inPause());
    EXPECT_EQ(recorder->Count(GameEventType::GuideEnd), 1);
    // The press began on the overlay and is still the ball's: it keeps turning.
    const float closedAt = ball().rotation;
    Run(0.1f);
    EXPECT_GT(ball().rotation, closedAt);
}

TEST_F(GuideOverlay, TapStepsIgnoreTapsInTheirFirstThirdOfASecond) {
    const struct {
        float tapAfter;
        bool ends;
    } cases[] = {{0.2f, false}, {0.4f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapAfter);
        LoadGame();
        SpinThroughStepOne();
        ASSERT_EQ(CurrentStep(), 1);
        ASSERT_TRUE(CurrentStepEnded());
        guide().CheckGuide(GuideId::NoBlackCenter);
        ASSERT_EQ(CurrentStep(), 2);
        UIGuide* screen = overlay();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(control()->inPause());
        EXPECT_FALSE(screen->canTouch());

        Run(c.tapAfter);
        Tap();
        EXPECT_EQ(CurrentStepEnded(), c.ends);
        EXPECT_EQ(overlay() == nullptr, c.ends);
        EXPECT_EQ(control()->inPause(), !c.ends);
        EXPECT_EQ(recorder->Count(GameEventType::GuideEnd), c.ends ? 2 : 1);
    }
}

// The tap steps open as the ball falls back towards the centre: the tap that ends one throws
// it out far enough to stay clear of the dead distance for the next two seconds untouched,
// and leaves alone a ball already rising faster than that.
TEST_F(GuideOverlay, TheTapThatEndsATapStepThrowsAFallingBallClear) {
    const struct {
        float velocity;
        bool raised;
    } cases[] = {{-30.0f, true}, {0.0f, true}, {60.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        LoadGame();
        SpinThroughStepOne();
        guide().CheckGuide(GuideId::NoBlackCenter);
        ASSERT_NE(overlay(), nullptr);
        ball().height = PlayerBall::kGuideHeight;
        ball().velocity = c.velocity;
        Run(0.4f);
        Tap();
        ASSERT_EQ(overlay(), nullptr) << "a ball falling back at once opens the next step";
        if (!c.raised) {
            EXPECT_GT(ball().velocity, 55.0f);
            continue;
        }
        EXPECT_GT(ball().velocity, 20.0f);
        float lowest = ball().height;
        for (int i = 0; i < static_cast<int>(UIGuide::kKeepUpSeconds / kStep); ++i) {
            Step();
            if (!control()->inPause()) lowest = std::min(lowest, ball().height);
        }
        EXPECT_GT(lowest, ball().deadHeight);
        EXPECT_TRUE(control()->IsInGame());
    }
}

// The step-3 barrier faces outwards, its deadly block towards the centre: a ball under one
// when a tap step opens is thrown into that block before a player can steer. The tap shields
// the ball for as long as it keeps it up, so the block breaks instead; a longer shield the
// ball has already is kept, and either counts down with the time of play.
TEST_F(GuideOverlay, TheTapThatEndsATapStepShieldsTheBallThrownIntoABlock) {
    const struct {
        float shieldBefore;
        float shieldAfter;
    } cases[] = {{0.0f, UIGuide::kKeepUpSeconds}, {4.0f, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shieldBefore);
        LoadGame();
        SpinThroughStepOne();
        guide().CheckGuide(GuideId::NoBlackCenter);
        Run(0.4f);
        Tap();
        guide().CheckGuide(GuideId::ScoreBallBlack);
        ASSERT_EQ(CurrentStep(), static_cast<int>(GuideId::ScoreBallBlack));
        ball().height = PlayerBall::kGuideHeight;
        ball().velocity = -30.0f;
        ball().rotationSpeed.curSpeed = 0.0f;  // straight out, under the block
        ball().invincibilityRemainTime = c.shieldBefore;
        const TBallConfig* row =
            CSVManager::instance().GetCSVLine<TBallConfig>("BallConfig", "barrier_02");
        ASSERT_NE(row, nullptr);
        BallManager& balls = *BallManager::instance();
        auto* block = balls.InstantiateBallAndInit<BarrierBase>(*row, balls.barrierContent,
                                                                ball().rotation, 12.0f);
        ASSERT_NE(block, nullptr);
        Run(1.2f);  // read while it grows in
        ASSERT_FALSE(block->scaleTween.IsActive());
        const int scoreBefore = control()->gameData().score;
        Tap();
        Run(0.3f);
        EXPECT_TRUE(control()->IsInGame()) << "lost at height " << ball().height;
        EXPECT_TRUE(block->isDead) << "the block still stands";
        EXPECT_GT(control()->gameData().score, scoreBefore);
        EXPECT_NEAR(ball().invincibilityRemainTime, c.shieldAfter - 0.3f, 0.02f);
    }
}

// What the status reports read: the step on screen, its tip and its bubble, until the tap.
TEST_F(GuideOverlay, TheStatusShowsTheStepItsTipAndItsBubbleUntilTheTap) {
    LoadGame();
    EXPECT_EQ(ReadGuideStatus(*engine_).step, GuideId::TouchAndSpinBall);
    EXPECT_FALSE(ReadGuideStatus(*engine_).hasBubble);
    SpinThroughStepOne();
    EXPECT_EQ(ReadGuideStatus(*engine_).step, std::nullopt);
    guide().CheckGuide(GuideId::NoBlackCenter);
    Run(0.4f);  // popped in, the camera settled
    const GuideStatus shown = ReadGuideStatus(*engine_);
    EXPECT_EQ(shown.step, GuideId::NoBlackCenter);
    EXPECT_EQ(shown.tip, overlay()->tipText->text);
    EXPECT_FALSE(shown.tip.empty());
    ASSERT_TRUE(shown.hasBubble);
    EXPECT_EQ(shown.bubbleText, "黑洞危险！");
    // Step 2 points at the centre of the field.
    const glm::vec2 hole(eng::Camera::main()->WorldToScreenPoint(glm::vec3(0.0f)));
    EXPECT_NEAR(shown.target.x, hole.x, 1.0f);
    EXPECT_NEAR(shown.target.y, hole.y, 1.0f);
    // The bubble starts beside what it points at.
    const eng::Rect& r = shown.bubbleRect;
    EXPECT_GT(r.width, 200.0f);
    EXPECT_LT(glm::distance(shown.target, glm::clamp(shown.target, r.min(), r.max())), 120.0f);
    Tap();
    const GuideStatus after = ReadGuideStatus(*engine_);
    EXPECT_EQ(after.step, std::nullopt);
    EXPECT_FALSE(after.hasBubble) << "a bubble shrinking away is not shown";
}

// Space spins the ball as the finger does, so it also works the overlay.
TEST_F(GuideOverlay, TheSpaceKeyPressesLikeTheFinger) {
    LoadGame();
    const auto key = [&](bool down) {
        engine_->input().QueueKey(eng::Key::Space, down);
        Step();
    };
    key(true);
    EXPECT_FALSE(control()->inPause());
    key(false);
    EXPECT_TRUE(control()->inPause());
    key(true);
    for (int i = 0; i < 600 && overlay(); ++i) Step();
    EXPECT_TRUE(CurrentStepEnded()) << "held down until the turn";
    key(false);

    guide().CheckGuide(GuideId::NoBlackCenter);
    ASSERT_EQ(CurrentStep(), 2);
    Run(0.4f);
    key(true);
    EXPECT_TRUE(CurrentStepEnded());
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(control()->inPause());
}

}  // namespace
}  // namespace spinhole::tutorial_testing
