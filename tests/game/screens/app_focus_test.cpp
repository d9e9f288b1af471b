// Losing the focus or going to the background pauses a run in play as the pause button does;
// the music is silent while in the background.
#include "game/screens/app_focus.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::SceneParts;
using screens_testing::ScreenScene;

struct AppFocusTest : ::testing::Test {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    ScreenScene scene{engine, SceneParts{.run = true}};

    AppFocusTest() { scene.Step(3); }  // in play, the music's clip has arrived
    GameControl& control() { return *scene.control; }
};

TEST_F(AppFocusTest, FocusLossPausesARunInPlayOnce) {
    OnAppFocusChanged(false);
    EXPECT_TRUE(control().inPause());
    UIBase* stop = scene.ui->GetOpenUI("UIStop");
    ASSERT_NE(stop, nullptr);

    OnAppFocusChanged(true);  // the player resumes from the pause screen
    EXPECT_TRUE(control().inPause());
    OnAppFocusChanged(false);  // already paused: nothing more
    EXPECT_EQ(scene.ui->GetOpenUI("UIStop"), stop);

    stop->InvokeHandler("OnBtnResumeClick");
    control().EndGame();
    OnAppFocusChanged(false);  // not in play
    EXPECT_FALSE(control().inPause());
    EXPECT_FALSE(scene.IsOpen("UIStop"));
}

TEST_F(AppFocusTest, BackgroundPausesAndSilencesTheMusicUntilTheAppIsBack) {
    eng::AudioSource* music = scene.audio->currentMusicSource();
    ASSERT_NE(music, nullptr);

    OnAppBackgroundChanged(true);
    EXPECT_TRUE(control().inPause());
    EXPECT_TRUE(scene.IsOpen("UIStop"));
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    scene.Run(3.0f);  // a fade that was running does not bring it back
    EXPECT_FLOAT_EQ(music->volume, 0.0f);

    OnAppBackgroundChanged(false);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(control().inPause());  // still paused until the player resumes
}

}  // namespace
}  // namespace spinhole
