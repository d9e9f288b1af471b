// The screens of a run: the in-game view (score, multiplier, flash, level banner), pause,
// the end-of-run choice by score, the continue offer with its ad answers, the countdown and
// the game-over screen.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/gameplay/camera_control.h"
#include "game/screens/reduced_motion.h"
#include "game/screens/ui_game_over.h"
#include "game/screens/ui_game_view.h"
#include "game/screens/ui_relife_time.h"
#include "game/screens/ui_resurrection.h"
#include "game/screens/ui_stop.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::SceneParts;
using screens_testing::ScreenScene;

// Takes a run through scoring, pausing and its possible ends, and checks which screen takes over,
// what it shows and what it reports. The fixture registers empty "Start" and "Game" scenes as
// targets for leaving and restarting, then steps until the in-game view is open. Tests drive the
// run through GameControl and call the screens' button handlers directly. A started ad stays
// unanswered until the test calls Answer, so the state in between can be checked; a requested
// scene is checked only after a further step.
struct RunScreensTest : ::testing::Test {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    eng::TestLogSink log;
    ScreenScene scene{engine, SceneParts{.run = true}};

    RunScreensTest() {
        for (const char* name : {"Start", "Game"})
            engine.scenes().Register(name, [](eng::Engine&) {});
        scene.Step(2);  // prestart, then start: the in-game view opens
    }
    // The flag is reached through the class and not through a member here, so it is put back by
    // hand to keep one test's setting from reaching the next. This body runs before the engine and
    // scene are destroyed.
    ~RunScreensTest() override { CameraControl::shakeSuppressed() = false; }

    GameControl& control() { return *scene.control; }
    // Looked up at each call and not kept, because the view closes when a run ends and opens again
    // after a continue.
    UIGameView* view() { return scene.Find<UIGameView>("UIGameView"); }
    // Adds points to those already scored, so the argument is the final score only in a run that
    // has none yet.
    void EndWith(int score) {
        control().AddScore(score, {});
        control().EndGame();
    }
};

TEST_F(RunScreensTest, ViewFollowsScoreRoundsAndLevels) {
    UIGameView* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->scoreText->text, "0");
    control().AddScore(7, {});
    EXPECT_EQ(v->scoreText->text, "7");

    control().AddRound();
    EXPECT_EQ(v->roundText->text, "x2");
    EXPECT_TRUE(v->flashWhite->gameObject()->activeSelf());
    EXPECT_TRUE(v->multiplyRoundAnim->gameObject()->activeSelf());
    // From the first round on, the second comes at 0.5 s, the dimmed score is read at 0.7 s and
    // the end state at 2.0 s. The second multiplier ends at 1.5 s, which leaves half a second for
    // the score to fade back in.
    scene.Run(0.5f);  // the second round restarts the fade and the multiplier
    control().AddRound();
    EXPECT_EQ(v->roundText->text, "x3");
    scene.Run(0.2f);
    EXPECT_FLOAT_EQ(v->scoreText->alpha(), UIGameView::kScoreDimAlpha);  // dimmed, never gone
    scene.Run(1.3f);  // the last multiplier ends 1 s after it began, then the score fades in
    EXPECT_FALSE(v->multiplyRoundAnim->gameObject()->activeSelf());
    EXPECT_FALSE(v->flashWhite->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(v->scoreText->alpha(), 0.8f);  // rests at 0.8 after a round

    // Levels count from 1, so the first AddLevel announces level 2; the banner has to hide itself
    // within the two seconds that follow.
    control().AddLevel();
    EXPECT_EQ(v->numLevelText->text, "关卡2");
    EXPECT_TRUE(v->numLevelText->gameObject()->activeSelf());
    scene.Run(2.0f);
    EXPECT_FALSE(v->numLevelText->gameObject()->activeSelf());

    control().EndGame();
    EXPECT_FALSE(scene.IsOpen("UIGameView"));
}

TEST_F(RunScreensTest, ReducedMotionHidesTheFlashAndStopsTheShake) {
    SetReducedMotion(true);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ReducedMotion"), 1);
    EXPECT_TRUE(CameraControl::shakeSuppressed());
    // Clears only the flag while the stored setting stays on, so the check after reopening can
    // pass only if the view sets the flag itself.
    CameraControl::shakeSuppressed() = false;
    scene.ui->OpenUI("UIGameView");  // a view opening applies the stored setting
    EXPECT_TRUE(CameraControl::shakeSuppressed());

    // Only the flash is dropped with reduced motion; the multiplier still has to appear.
    control().AddRound();
    EXPECT_FALSE(view()->flashWhite->gameObject()->activeSelf());
    EXPECT_TRUE(view()->multiplyRoundAnim->gameObject()->activeSelf());
    SetReducedMotion(false);
    EXPECT_FALSE(CameraControl::shakeSuppressed());
}

TEST_F(RunScreensTest, PauseReopensTheSameScreenAndResumesOrExits) {
    view()->OnBtnPauseGameClick();
    auto* stop = scene.Find<UIStop>("UIStop");
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(control().inPause());
    view()->OnBtnPauseGameClick();  // pause again: the same screen, still one pause
    EXPECT_EQ(scene.Find<UIStop>("UIStop"), stop);

    // A single resume must end the pause although the pause button was pressed twice, so pauses
    // must not add up.
    stop->OnBtnResumeClick();
    EXPECT_FALSE(scene.IsOpen("UIStop"));
    EXPECT_FALSE(control().inPause());

    view()->OnBtnPauseGameClick();
    scene.Find<UIStop>("UIStop")->OnBtnExitClick();
    EXPECT_FALSE(scene.IsOpen("UIStop"));
    scene.Step();
    EXPECT_EQ(engine.scenes().activeSceneName(), "Start");
    EXPECT_FALSE(log.Contains(eng::LogLevel::Info, "End Game"));  // nothing recorded
}

TEST(RunEndScreens, TheScoreDecidesBetweenTheOfferAndGameOver) {
    struct Case {
        int score;
        const char* opened;
        const char* notOpened;
    };
    // The two scores sit on either side of the limit: 299 ends in game over, and 300 already gets
    // the offer. Each case builds its own engine, so the second starts from a fresh run.
    for (const Case& c :
         {Case{299, "UIGameOver", "UIResurrection"}, Case{300, "UIResurrection", "UIGameOver"}}) {
        eng::Engine engine{screens_testing::ScreenEngineOptions()};
        ScreenScene scene{engine, SceneParts{.run = true}};
        scene.Step(2);
        scene.control->AddScore(c.score, {});
        scene.control->EndGame();
        EXPECT_TRUE(scene.IsOpen(c.opened)) << c.score;
        EXPECT_FALSE(scene.IsOpen(c.notOpened)) << c.score;
        EXPECT_FALSE(scene.IsOpen("UIGameView")) << c.score;
    }
}

TEST_F(RunScreensTest, AcceptedContinueCountsDownThenTheNextEndIsGameOver) {
    EndWith(300);
    auto* offer = scene.Find<UIResurrection>("UIResurrection");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->scoreText->text, "300");
    EXPECT_EQ(scene.ads->loads, 1);  // preloaded at open

    offer->OnBtnAdRelifeClick();
    offer->OnBtnAdRelifeClick();  // a second press starts no second ad
    offer->OnBtnCancelClick();    // nor does declining while the ad shows
    EXPECT_EQ(scene.ads->shows.size(), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "看广告"));
    EXPECT_FALSE(scene.IsOpen("UIGameOver"));

    // A successful ad closes the offer and brings the view back, but the run stays paused until
    // the countdown is over.
    scene.ads->Answer(true);
    EXPECT_FALSE(scene.IsOpen("UIResurrection"));
    EXPECT_TRUE(scene.IsOpen("UIGameView"));
    auto* countdown = scene.Find<UIRelifeTime>("UIRelifeTime");
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(control().inPause());

    // Starts with the figure shown at opening, as the loop below adds only changes.
    std::vector<std::string> shown{countdown->timeText->text};
    // The countdown goes away during one of the steps, and the Ref then tests false where a plain
    // pointer would dangle. That is why live is tested again after Step. The limit of 10 entries
    // stops a text that keeps changing.
    eng::Ref<UIRelifeTime> live = countdown;
    while (live && shown.size() < 10) {
        scene.Step();
        if (live && live->timeText->text != shown.back()) shown.push_back(live->timeText->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(control().inPause());  // the countdown's end resumed the run
    // Nothing but the fixture's two frames was stepped before the countdown, so the engine's clock
    // roughly equals its length: three seconds for three figures.
    EXPECT_NEAR(engine.time().time, 3.0, 0.05);

    EndWith(5000);  // continued once: game over whatever the score
    EXPECT_TRUE(scene.IsOpen("UIGameOver"));
    EXPECT_FALSE(scene.IsOpen("UIResurrection"));
    const auto ids = scene.analytics->Ids();
    // The ignored second press and the ignored decline must leave no events, so the press appears
    // once and no decline is listed.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"游戏结束", "复活界面复活", "复活看广告成功", "游戏结束"}));
    // The ad's success has to carry the same parameters as the press that started it.
    EXPECT_EQ(scene.analytics->events[1].second, scene.analytics->events[2].second);
}

TEST_F(RunScreensTest, FailedAdLeavesTheOfferUsableAndDeclineOpensGameOver) {
    EndWith(450);
    auto* offer = scene.Find<UIResurrection>("UIResurrection");
    offer->OnBtnAdRelifeClick();
    // A failed ad must unlock the offer again; otherwise the decline below would be ignored, as it
    // is while an ad shows.
    scene.ads->Answer(false);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "观看广告失败"));
    EXPECT_TRUE(offer->canTouch);
    EXPECT_TRUE(scene.IsOpen("UIResurrection"));

    offer->OnBtnCancelClick();
    EXPECT_FALSE(scene.IsOpen("UIResurrection"));
    EXPECT_TRUE(scene.IsOpen("UIGameOver"));
    const auto& events = scene.analytics->events;
    ASSERT_EQ(events.size(), 4u);
    // Declining reports its own id, and the game-over screen that follows adds no second
    // end-of-run event.
    EXPECT_EQ(
        scene.analytics->Ids(),
        (std::vector<std::string>{"游戏结束", "复活界面复活", "复活看广告失败", "复活界面不复活"}));
    EXPECT_EQ(events[2].second, events[1].second);  // the failure reports the press's map
    // The score is reported as a range, and 450 belongs to the one that ends with it.
    EXPECT_EQ(events[1].second,
              (TKEventParams{
                  {"score", "400-450"}, {"round", "1"}, {"level", "1"}, {"hasRelife", "False"}}));
}

TEST(RunEndScreens, WithoutAnAdManagerTheWatchButtonFailsAndDeclineStillWorks) {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    ScreenScene scene{engine, SceneParts{.run = true, .ads = false}};
    scene.Step(2);
    scene.control->AddScore(300, {});
    scene.control->EndGame();
    auto* offer = scene.Find<UIResurrection>("UIResurrection");
    // With no ad manager there is no answer to wait for, so the press has to fail within the call
    // and leave the buttons usable.
    offer->OnBtnAdRelifeClick();
    EXPECT_TRUE(offer->canTouch);
    offer->OnBtnCancelClick();
    EXPECT_TRUE(scene.IsOpen("UIGameOver"));
}

TEST_F(RunScreensTest, GameOverShowsTheRecordsAndRestartsOrGoesHome) {
    EndWith(120);
    auto* over = scene.Find<UIGameOver>("UIGameOver");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->scoreText->text, "120");
    EXPECT_EQ(over->highScoreText->text, "120");  // records already include this run

    // Both handlers run before any step, so the change to "Start" is still pending when restart
    // asks for "Game".
    over->OnHomeClick();
    EXPECT_EQ(scene.analytics->Ids().back(), "结束界面到主页");
    over->OnRestartBtnClick();
    EXPECT_EQ(scene.analytics->Ids().back(), "结束界面重开");
    EXPECT_FALSE(scene.IsOpen("UIGameOver"));
    scene.Step();
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");  // the last request wins
}

}  // namespace
}  // namespace spinhole
