// The screens that offer videos, over the real ad manager, both adapters with the packaged
// test ids, and the stand-ins' real threads: a skin that only ads unlock, unlocked by three
// videos from the two networks in turn, and an answer that arrives after its screen has
// gone.
#include <gtest/gtest.h>

#include "game/ads/ads_manager.h"
#include "game/ads/ads_setup.h"
#include "game/ads/csj_ads.h"
#include "game/screens/skin_item.h"
#include "game/screens/ui_resurrection.h"
#include "game/screens/ui_skin.h"
#include "screen_test_scene.h"
#include "sdk/ad_common/stand_in_options.h"

namespace spinhole {
namespace {

using screens_testing::SceneParts;
using screens_testing::ScreenScene;

struct AdScreensThreaded : ::testing::Test {
    AdScreensThreaded() {
        sdk::StandInOptions quick;
        quick.loadFrames = 10;
        quick.videoFrames = 60;
        sdk::SetStandInOptions(sdk::AdNetwork::A, quick);
        sdk::SetStandInOptions(sdk::AdNetwork::B, quick);
    }
    ~AdScreensThreaded() override { sdk::ResetStandInOptions(); }

    AdsManager* MakeAds() {
        eng::Engine::ConstructionScope scope(engine);
        return CreateAdsManagerObject(engine)->GetComponent<AdsManager>();
    }
    // Steps until `done`, at most 10 seconds of play.
    void StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1200 && !done(); ++i) engine.Frame(screens_testing::kStep);
    }

    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    eng::TestLogSink log;
};

struct SkinAdsThreaded : AdScreensThreaded {
    ScreenScene scene{engine, SceneParts{.ads = false}};
    AdsManager* ads = MakeAds();
};

TEST_F(SkinAdsThreaded, ASkinThatOnlyAdsUnlockIsUnlockedByItsThirdVideo) {
    scene.Step();
    auto* skin = scene.Open<UISkin>("UISkin");
    ASSERT_NE(skin, nullptr);
    for (SkinItem* item : skin->skinItems())
        if (item->skinId() == "8") item->OnItemTouch();  // three videos, no record condition
    ASSERT_EQ(skin->curSkinId(), "8");
    for (const char* expected : {"立即解锁\n1/3", "立即解锁\n2/3"}) {
        skin->OnWatchAdUnlock();
        StepUntil([&] { return skin->watchAdUnlockText->text == expected; });
        EXPECT_EQ(skin->watchAdUnlockText->text, expected);
    }
    skin->OnWatchAdUnlock();
    StepUntil([&] { return scene.shop->GetShopBallData("8").isUnlock; });
    EXPECT_TRUE(scene.shop->GetShopBallData("8").isUnlock);
    EXPECT_FALSE(skin->btnLayout->activeSelf());
    ASSERT_GE(skin->skinItems().size(), 2u);
    EXPECT_EQ(skin->skinItems()[1]->skinId(), "8") << "moved up behind the first skin";
    // Both networks served: A, B, A.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "rewardVideoAd close"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "OnRewardVideo Closed"));
    EXPECT_EQ(ads->servingIndex(), 1);
}

struct OfferAdsThreaded : AdScreensThreaded {
    // A run that scored enough to be offered a video ends; the offer screen, or null.
    UIResurrection* EndWithOffer() {
        scene.Step(2);
        scene.control->AddScore(300, {});
        scene.control->EndGame();
        return scene.Find<UIResurrection>("UIResurrection");
    }
    ScreenScene scene{engine, SceneParts{.run = true, .ads = false}};
    AdsManager* ads = MakeAds();
};

TEST_F(OfferAdsThreaded, AnAnswerAfterTheOfferHasGoneIsIgnored) {
    auto* offer = EndWithOffer();
    ASSERT_NE(offer, nullptr);
    offer->OnBtnAdRelifeClick();
    scene.ui->CloseUI("UIResurrection");
    StepUntil([&] { return ads->servingIndex() == 1; });
    EXPECT_EQ(ads->servingIndex(), 1) << "the video was answered";
    scene.Step(2);
    EXPECT_FALSE(scene.IsOpen("UIRelifeTime"));
    EXPECT_FALSE(scene.control->gameData().hasRelife);
    EXPECT_FALSE(log.Contains(eng::LogLevel::Info, "观看广告失败"));
}

TEST_F(OfferAdsThreaded, AWatchedVideoContinuesTheRun) {
    auto* offer = EndWithOffer();
    ASSERT_NE(offer, nullptr);
    offer->OnBtnAdRelifeClick();
    offer->OnBtnAdRelifeClick();  // a second press starts nothing
    StepUntil([&] { return scene.IsOpen("UIRelifeTime"); });
    EXPECT_TRUE(scene.IsOpen("UIRelifeTime"));
    EXPECT_FALSE(scene.IsOpen("UIResurrection"));
    EXPECT_TRUE(scene.control->gameData().hasRelife);
    int shows = 0;
    for (const auto& line : log.lines()) shows += line.text == "rewardVideoAd show";
    EXPECT_EQ(shows, 1);
}

}  // namespace
}  // namespace spinhole
