// The run's analytics events as the SDK receives them, through the real end-of-run screens:
// the score band of the run map, "hasRelife" after a continue, and the ad answers reporting
// the map of the press that asked for the video.
#include <gtest/gtest.h>

#include "game/screens/screen_test_scene.h"
#include "game/screens/ui_resurrection.h"
#include "recording_sdks.h"

namespace spinhole {
namespace {

using screens_testing::SceneParts;
using screens_testing::ScreenScene;
using telemetry_testing::RecordingAnalytics;

struct AnalyticsEventsTest : ::testing::Test {
    RecordingAnalytics analytics;
    sdk::ScopedAnalytics useRecorder{analytics};
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    ScreenScene scene{engine, SceneParts{.run = true}};

    AnalyticsEventsTest() {
        for (const char* name : {"Start", "Game"})
            engine.scenes().Register(name, [](eng::Engine&) {});
        scene.Step(2);  // prestart, then start
    }
    void EndWith(int score) {
        scene.control->AddScore(score, {});
        scene.control->EndGame();
    }
    static TKEventParams RunMap(const char* score, const char* hasRelife) {
        return {{"score", score}, {"round", "1"}, {"level", "1"}, {"hasRelife", hasRelife}};
    }
};

TEST(AnalyticsRunMap, GameOverReportsTheScoreBand) {
    struct Case {
        int score;
        const char* band;
    };
    for (const Case& c : {Case{0, "0-50"}, Case{51, "50-100"}}) {
        RecordingAnalytics analytics;
        sdk::ScopedAnalytics useRecorder{analytics};
        eng::Engine engine{screens_testing::ScreenEngineOptions()};
        ScreenScene scene{engine, SceneParts{.run = true}};
        scene.Step(2);
        scene.control->AddScore(c.score, {});
        scene.control->EndGame();
        const auto* over = analytics.Last(TKCustomEventId::gameOver);
        ASSERT_NE(over, nullptr) << c.score;
        EXPECT_EQ(over->params, AnalyticsEventsTest::RunMap(c.band, "False")) << c.score;
    }
}

TEST_F(AnalyticsEventsTest, AFailedVideoReportsThePressMapAndAContinuedRunEndsWithHasRelife) {
    EndWith(450);
    auto* offer = scene.Find<UIResurrection>("UIResurrection");
    ASSERT_NE(offer, nullptr);
    offer->OnBtnAdRelifeClick();
    scene.ads->Answer(false);
    const auto* press = analytics.Last(TKCustomEventId::relife);
    const auto* fail = analytics.Last(TKCustomEventId::relifeFail);
    ASSERT_TRUE(press && fail);
    EXPECT_EQ(press->params, RunMap("400-450", "False"));
    EXPECT_EQ(fail->params, press->params);

    offer->OnBtnAdRelifeClick();  // the offer stays usable: the second video is watched
    scene.ads->Answer(true);
    scene.Run(3.2f);  // the countdown, then play resumes
    EndWith(10);
    const auto* over = analytics.Last(TKCustomEventId::gameOver);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->params, RunMap("450-500", "True"));
    std::vector<std::string> ids;
    for (const auto& e : analytics.events) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"游戏结束", "复活界面复活", "复活看广告失败",
                                             "复活界面复活", "复活看广告成功", "游戏结束"}));
}

}  // namespace
}  // namespace spinhole
