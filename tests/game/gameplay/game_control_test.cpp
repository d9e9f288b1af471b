// Run control: start-up order, scoring, the end screens, one end per run, pause and the
// level timer, the continue, and the music moods.
#include "game/gameplay/game_control.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "run_test_scene.h"

namespace spinhole {
namespace {

using testing::RecordingAudioManager;
using testing::RunScene;
using Music = RecordingAudioManager::Music;

// The members depend on each other in the order of declaration: the scene is built on the engine
// and the recorder on the scene's events. The recorder exists before the first frame, so it sees
// the prestart too.
struct GameControlTest : ::testing::Test {
    eng::Engine engine;
    eng::TestLogSink log;
    RunScene scene{engine};
    testing::EventRecorder recorder{*scene.events};

    testing::TestGameControl& control() { return *scene.control; }
    const GameData& data() { return scene.control->gameData(); }
};

// Start-up takes two frames: the first sends GamePrestart and leaves the state at Start, the
// second sends GameStart and enters play. The frames are stepped singly because anything longer
// would hide the state in between.
TEST_F(GameControlTest, PrestartsThenStartsOnTheNextDelayedCallPass) {
    scene.Step();
    EXPECT_EQ(recorder.Types(), std::vector{GameEventType::GamePrestart});
    EXPECT_EQ(data().gameState, GameState::Start);
    EXPECT_EQ(scene.audio->music, (std::vector<Music>{{"Music/BG2", false, false}}));

    scene.Step();
    EXPECT_EQ(recorder.Types(),
              (std::vector{GameEventType::GamePrestart, GameEventType::GameStart}));
    EXPECT_EQ(data().gameState, GameState::InPlaying);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Start Game"));
    EXPECT_EQ(scene.ui->opened, std::vector<std::string>{"UIGameView"});
    EXPECT_EQ(scene.ball->height, 30.0f);
    // The normal mood already plays: the start asks again without force and nothing restarts.
    EXPECT_EQ(scene.audio->music.size(), 1u);

    // The run is already in play, so the call returns without a second GameStart event.
    control().StartGame();  // a second start changes nothing
    EXPECT_EQ(recorder.Count(GameEventType::GameStart), 1);
}

// Points count only in play and are multiplied by the round, and by 3 more during a reward phase.
// The test checks the total as well as what the events carry.
TEST_F(GameControlTest, ScoreIsMultipliedByRoundAndRewardAndIgnoredOutsidePlay) {
    const glm::vec3 pos{12, 0, -4};
    control().AddScore(10, pos);  // still in the Start state
    EXPECT_EQ(recorder.Count(GameEventType::AddScore), 0);

    scene.StartRun();
    control().debugMode = true;  // the ball survives the falls of this test
    // Zero points are dropped without an event, even in play.
    control().AddScore(0, pos);
    EXPECT_EQ(recorder.Count(GameEventType::AddScore), 0);

    // The round begins at 1, so two calls make 3. The first 10 points then give 30, and the same
    // 10 in the reward phase give 10 x 3 x 3 = 90.
    control().AddRound();
    control().AddRound();
    ASSERT_EQ(data().round, 3);
    control().AddScore(10, pos);
    scene.ball->ActiveReward(5, nullptr);
    control().AddScore(10, pos);
    EXPECT_EQ(data().score, 30 + 90);

    std::vector<GameEventPayload> scores;
    for (const auto& e : recorder.emissions)
        if (e.type == GameEventType::AddScore) scores.push_back(e.payload);
    ASSERT_EQ(scores.size(), 2u);
    // The event carries the multiplied points, not the 10 passed in, together with the position
    // given by the caller.
    EXPECT_EQ(PayloadInt(scores[0], 0), 30);
    EXPECT_EQ(PayloadPosition(scores[0], 1), pos);
    EXPECT_EQ(PayloadInt(scores[1], 0), 90);

    // Debug mode keeps the ball alive through falls, but a direct EndGame still ends the run. The
    // points that follow are ignored.
    control().EndGame();
    control().AddScore(10, pos);
    EXPECT_EQ(data().score, 120);
    EXPECT_EQ(recorder.Count(GameEventType::AddScore), 2);
}

// The choice of screen depends on the score reaching 300 and on whether the run was continued
// before. The cases sit on both sides of the score limit, then repeat the upper one after a
// continue.
TEST(GameControlEndScreens, ContinueOfferedFrom300PointsOncePerRun) {
    struct Case {
        int score;
        bool continuedBefore;
        const char* screen;
    };
    // Each case gets its own engine and scene, so no score or continue carries over. In round 1
    // the multiplier is 1, so the points added are the score itself.
    for (const Case& c : {Case{299, false, "UIGameOver"}, Case{300, false, "UIResurrection"},
                          Case{300, true, "UIGameOver"}}) {
        eng::Engine engine;
        RunScene scene(engine);
        scene.StartRun();
        if (c.continuedBefore) {
            scene.control->AddScore(c.score, {});
            scene.control->EndGame();
            scene.control->RelifeGame();  // no countdown screen here: resumes at once
            ASSERT_TRUE(scene.control->IsInGame());
        } else {
            scene.control->AddScore(c.score, {});
        }
        // Starting and continuing open screens of their own. Clearing the list here leaves only
        // the one chosen by the last EndGame.
        scene.ui->opened.clear();
        scene.control->EndGame();
        EXPECT_EQ(scene.ui->opened, std::vector<std::string>{c.screen}) << c.score;
    }
}

// The first EndGame moves the state to End, and the second finds the run over. Every side effect
// is counted, because a doubled end would save two records and report two analytics events.
TEST_F(GameControlTest, TwoDeadlyContactsInOneFrameEndTheRunOnce) {
    scene.StartRun();
    control().AddRound();
    control().AddScore(17, {});
    scene.ui->opened.clear();

    control().EndGame();
    control().EndGame();
    EXPECT_EQ(recorder.Count(GameEventType::GameEnd), 1);
    EXPECT_EQ(scene.ui->opened, std::vector<std::string>{"UIGameOver"});
    ASSERT_EQ(scene.records->records.size(), 1u);
    // In round 2 the 17 points count double, which gives 34. The analytics event sends the band
    // "0-50" instead of the exact score.
    EXPECT_EQ(scene.records->records[0].score, 34);
    EXPECT_EQ(scene.records->records[0].round, 2);
    EXPECT_EQ(scene.records->records[0].level, 1);
    ASSERT_EQ(scene.analytics->events.size(), 1u);
    EXPECT_EQ(scene.analytics->events[0].first, TKCustomEventId::gameOver);
    const TKEventParams expected = {
        {"score", "0-50"}, {"round", "2"}, {"level", "1"}, {"hasRelife", "False"}};
    EXPECT_EQ(scene.analytics->events[0].second, expected);
    EXPECT_EQ(data().gameState, GameState::End);

    // The ball hides at the end of the run.
    EXPECT_FALSE(scene.ball->gameObject()->activeSelf());
}

// A level lasts 25 s. Pausing after 20 s throws those seconds away: a timer that kept its
// remainder would raise the level 5 s after the resume, not 25.
TEST_F(GameControlTest, LevelTimerRestartsAFullPeriodAfterAResume) {
    scene.StartRun();
    control().debugMode = true;
    scene.Run(20);
    control().PauseGame();
    EXPECT_TRUE(control().lockScoreBallAndPlayerMove());
    EXPECT_TRUE(control().lockBarrierMove());
    const float frozenHeight = scene.ball->height;
    // Longer than a whole period, so a timer still running during the pause would show up as level
    // 2.
    scene.Run(30);
    EXPECT_EQ(data().level, 1);
    EXPECT_EQ(scene.ball->height, frozenHeight) << "the ball holds still while paused";

    control().ResumeGame();
    EXPECT_FALSE(control().lockScoreBallAndPlayerMove());
    EXPECT_FALSE(control().lockBarrierMove());
    // Stops 0.1 s short of the full period, and the next 0.2 s crosses it. The last 25 s shows
    // that the timer repeats.
    scene.Run(24.9f);
    EXPECT_EQ(data().level, 1);
    scene.Run(0.2f);
    EXPECT_EQ(data().level, 2);
    ASSERT_EQ(recorder.Count(GameEventType::AddLevel), 1);
    EXPECT_EQ(PayloadInt(recorder.emissions.back().payload, 0), 2);
    scene.Run(25);
    EXPECT_EQ(data().level, 3);
}

// Pauses do not stack: the second one sends no event, and a single resume releases the locks. A
// resume that meets no pause sends nothing and leaves the state alone.
TEST_F(GameControlTest, PauseTwiceResumesOnceAndResumeWithoutPauseDoesNothing) {
    scene.StartRun();
    control().ResumeGame();
    EXPECT_EQ(recorder.Count(GameEventType::GameResume), 0);

    control().PauseGame();
    control().PauseGame();
    EXPECT_EQ(recorder.Count(GameEventType::GamePause), 1);
    control().ResumeGame();
    EXPECT_FALSE(control().inPause());
    EXPECT_FALSE(control().lockScoreBallAndPlayerMove());
    control().ResumeGame();
    EXPECT_EQ(recorder.Count(GameEventType::GameResume), 1);
    EXPECT_EQ(data().gameState, GameState::InPlaying);
}

// 150 + 149 = 299 stays on the normal track, one more point reaches 300 and switches it, and the
// 50 after that must not start the track again. The first entry in the list is the music from the
// start of the run.
TEST_F(GameControlTest, HighScoreMusicSwitchesOnce) {
    scene.StartRun();
    control().debugMode = true;
    control().AddScore(150, {});
    control().AddScore(149, {});
    EXPECT_EQ(scene.audio->music.size(), 1u);
    control().AddScore(1, {});
    control().AddScore(50, {});
    EXPECT_EQ(scene.audio->music,
              (std::vector<Music>{{"Music/BG2", false, false}, {"Music/BG", true, false}}));
}

// A reward phase owns the music while it lasts. Reaching 300 inside it must not cut it off, so the
// switch is left to the callback at its end, which picks the mood from the score at that moment.
TEST_F(GameControlTest, ScoreReaching300DuringARewardPhaseWaitsForItsEnd) {
    scene.StartRun();
    // What the reward power-up does: the reward mood and a phase that restores the music.
    control().ChangeMusic(BgmEnum::Reward, true, false);
    scene.ball->ActiveReward(5, [this] { control().ResumeFightMusic(); });
    control().AddScore(100, {});  // x3 in the phase: 300
    ASSERT_EQ(data().score, 300);
    EXPECT_EQ(control().curBgmEnum(), BgmEnum::Reward);

    // Just past the 5 s of the phase, so its end callback has run.
    scene.Run(5.1f);
    EXPECT_EQ(control().curBgmEnum(), BgmEnum::HighScore);
    // The score is now 310 with the high-score mood already playing, so no fourth entry may
    // appear.
    control().AddScore(10, {});
    EXPECT_EQ(scene.audio->music, (std::vector<Music>{{"Music/BG2", false, false},
                                                      {"Music/BG3", true, false},
                                                      {"Music/BG", true, false}}));
}

// With a score of 0 the end of the phase chooses the normal mood. The track is the one from the
// start of the run, but it is requested with force this time because another one was playing.
TEST_F(GameControlTest, RewardPhaseEndingBelowTheThresholdGoesBackToNormal) {
    scene.StartRun();
    control().ChangeMusic(BgmEnum::Reward, true, false);
    scene.ball->ActiveReward(1, [this] { control().ResumeFightMusic(); });
    scene.Run(1.1f);
    EXPECT_EQ(control().curBgmEnum(), BgmEnum::Normal);
    EXPECT_EQ(scene.audio->music.back(), (Music{"Music/BG2", true, false}));
}

// A continue restarts the run and pauses it at once, until the countdown reports that it has
// finished. The test follows the ball, the invincibility and the level timer through both halves.
TEST_F(GameControlTest, ContinueFreezesTheRunBehindTheCountdown) {
    eng::GameObject* countdownGo = engine.CreateGameObject("UIRelifeTime");
    auto* countdown = countdownGo->AddComponent<testing::TestCountdown>();
    // Without a countdown object the continue resumes immediately, as in the end-screen test.
    // Supplying one is what keeps the run paused here.
    scene.ui->countdown = countdownGo;
    scene.StartRun();

    control().RelifeGame();  // in play: nothing
    EXPECT_FALSE(log.Contains(eng::LogLevel::Info, "Relife Game"));

    control().AddScore(300, {});
    control().EndGame();
    // Dropping the earlier events leaves only those of the continue, so their exact order can be
    // compared: the start comes first, then the pause that freezes it.
    recorder.Clear();
    scene.ui->opened.clear();
    control().RelifeGame();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Relife Game"));
    EXPECT_EQ(data().gameState, GameState::InPlaying);
    EXPECT_TRUE(data().hasRelife);
    EXPECT_TRUE(control().inPause());
    EXPECT_EQ(recorder.Types(), (std::vector{GameEventType::GameStart, GameEventType::GamePause}));
    EXPECT_EQ(scene.ui->opened, (std::vector<std::string>{"UIGameView", "UIRelifeTime"}));
    EXPECT_TRUE(scene.ball->gameObject()->activeSelf());
    EXPECT_EQ(scene.ball->height, 30.0f);

    scene.Run(3);  // the countdown: nothing moves, the 3 s of invincibility wait
    EXPECT_EQ(scene.ball->height, 30.0f);
    EXPECT_EQ(scene.ball->invincibilityRemainTime, 3.0f);

    // Finishing the countdown is what resumes the run; no ResumeGame call is made here.
    countdown->Finish();
    EXPECT_FALSE(control().inPause());
    control().debugMode = true;  // from here on the ball must survive its falls
    scene.Run(1);
    EXPECT_LT(scene.ball->height, 30.0f);
    // One second of play takes the 3 s of invincibility down to 2. The three seconds of countdown
    // took nothing from it.
    EXPECT_NEAR(scene.ball->invincibilityRemainTime, 2.0f, 1e-3f);
    // Together with the second already played this makes 24.9 s since the resume, still within the
    // first 25 s level. The 0.2 s that follows crosses into level 2.
    scene.Run(23.9f);
    EXPECT_EQ(data().level, 1);
    scene.Run(0.2f);
    EXPECT_EQ(data().level, 2) << "a full period after the resume";

    control().RelifeGame();  // a second continue while in play: nothing
    // The one GameStart is that of the accepted continue, as the recorder was cleared before it.
    EXPECT_EQ(recorder.Count(GameEventType::GameStart), 1);
}

// The other tests run without the guide. With it, starting the run must ask for exactly one
// tutorial step.
TEST(GameControlGuide, StartsTheFirstTutorialStep) {
    eng::Engine engine;
    RunScene scene(engine, /*withGuide=*/true);
    scene.StartRun();
    EXPECT_EQ(scene.guide->checks, std::vector{GuideId::TouchAndSpinBall});
}

}  // namespace
}  // namespace spinhole
