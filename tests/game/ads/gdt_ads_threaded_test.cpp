// The adapter of ad network B with its stand-in SDK's real listener thread: a second show
// while one is on screen, failed and joined loads, loads answered inside the call, show
// outcomes, and a placement without an id.
#include "game/ads/gdt_ads.h"

#include <gtest/gtest.h>

#include "ads_test_support.h"

namespace spinhole {
namespace {

using ads_testing::QuickOptions;
using sdk::VideoOutcome;

// Fixture with one initialised GdtAds component. It passes its options to network B and leaves the
// quick defaults to A.
class GdtAdsThreaded : public ads_testing::AdsWorld {
protected:
    // The app id and the placement id are set before Init. Tests may still clear the placement id
    // later, as it is looked at when a load is requested.
    explicit GdtAdsThreaded(sdk::StandInOptions b = QuickOptions()) : AdsWorld(QuickOptions(), b) {
        ads = std::get<0>(Make<GdtAds>());
        ads->androidAppId = "test-b-app";
        ads->rewardVideoAndroidId = "test-b-reward";
        ads->Init();
    }
    // Counts answers from the start of the test. A wait that runs out does not fail by itself; the
    // check after it does.
    void WaitForAnswers(size_t n) {
        StepUntil([&] { return answers.got.size() >= n; });
    }

    GdtAds* ads = nullptr;
};

// The second caller shares the outcome of the running video and hears true, where network A's
// adapter would tell it false. No second load is made for it.
TEST_F(GdtAdsThreaded, ASecondShowWhileOneIsOnScreenGetsTheSameAnswer) {
    ads->ShowRewardVideo(answers.To("first"));
    // The request has to come while the video is on screen, so the test first waits for the flag.
    StepUntil([&] { return ads->rewardVideoInShow.load(); });
    ads->ShowRewardVideo(answers.To("second"));
    WaitForAnswers(2);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"first:true,0", "second:true,0"}));
    EXPECT_EQ(ads->sdk()->loadRequests(), 1);
    EXPECT_FALSE(ads->HasRewardVideo()) << "after a close nothing is ready";
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "OnRewardVideo Key: transId, Value: stand-in"));
}

// Three calls share one SDK load. The one without a callback joins silently, so two answers are
// expected, in the order of the calls.
TEST_F(GdtAdsThreaded, JoinedLoadsThenAReadyVideoIsAnsweredInsideTheCall) {
    ads->LoadRewardVideo(answers.To("a"));
    ads->LoadRewardVideo(answers.To("b"));
    ads->LoadRewardVideo({});
    WaitForAnswers(2);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"a:true,0", "b:true,0"}));
    EXPECT_TRUE(ads->HasRewardVideo());
    ads->LoadRewardVideo(answers.To("ready"));
    EXPECT_EQ(answers.got.back(), "ready:true,0");
    EXPECT_EQ(ads->sdk()->loadRequests(), 1);
}

// The load and the show wait for the same timeout. With 40 frames nothing is heard after 39, and
// the next frame answers both in the order they were asked.
TEST_F(GdtAdsThreaded, WithoutAPlacementIdTheWaitingLoadsHearMinusOneAfterTheTimeout) {
    ads->rewardVideoAndroidId.clear();
    ads->noSlotTimeoutFrames = 40;
    ads->LoadRewardVideo(answers.To("load"));
    ads->ShowRewardVideo(answers.To("show"));
    Step(39);
    EXPECT_TRUE(answers.got.empty());
    Step();
    EXPECT_EQ(answers.got, (std::vector<std::string>{"load:false,-1", "show:false,-1"}));
    EXPECT_EQ(ads->sdk()->loadRequests(), 0);
}

// Readiness and the ad object are kept apart: once Take() has emptied the reference,
// HasRewardVideo() still says true. The show must therefore look at the object too, and the second
// SDK request proves that it loaded a new one.
TEST_F(GdtAdsThreaded, AReadyVideoWhoseAdObjectWasDroppedIsLoadedAgainInsteadOfShown) {
    ads->LoadRewardVideo(answers.To("load"));
    WaitForAnswers(1);
    ads->rewardVideoAd.Take();  // as an SDK error after the load leaves it
    EXPECT_TRUE(ads->HasRewardVideo());
    ads->ShowRewardVideo(answers.To("show"));
    WaitForAnswers(2);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"load:true,0", "show:true,0"}));
    EXPECT_EQ(ads->sdk()->loadRequests(), 2);
}

class GdtAdsThreadedLoadError : public GdtAdsThreaded {
protected:
    GdtAdsThreadedLoadError() : GdtAdsThreaded(QuickOptions(VideoOutcome::LoadError, 6000)) {}
};

// The count of two requests is the point here. If the failure left the adapter marked as loading,
// the show would join a load that is already over and would never be answered.
TEST_F(GdtAdsThreadedLoadError, AFailedLoadLeavesNothingReadyAndTheNextLoadStartsAgain) {
    ads->LoadRewardVideo(answers.To("load"));
    WaitForAnswers(1);
    EXPECT_EQ(answers.got, std::vector<std::string>{"load:false,6000"});
    EXPECT_FALSE(ads->HasRewardVideo());
    ads->ShowRewardVideo(answers.To("show"));
    WaitForAnswers(2);
    EXPECT_EQ(answers.got.back(), "show:false,6000");
    EXPECT_EQ(ads->sdk()->loadRequests(), 2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "OnRewardLoad Error no fill"));
}

// Outcome to play and expected answer, as in the tests of network A, but without a log line.
struct ShowCase {
    const char* name;
    VideoOutcome outcome;
    const char* answer;
};

class GdtAdsThreadedShowOutcomes : public GdtAdsThreaded,
                                   public ::testing::WithParamInterface<ShowCase> {
protected:
    GdtAdsThreadedShowOutcomes() : GdtAdsThreaded(QuickOptions(GetParam().outcome)) {}
};

// The ad object is released after each of these endings, so the next show has to load again.
TEST_P(GdtAdsThreadedShowOutcomes, Answer) {
    ads->ShowRewardVideo(answers.To("show"));
    WaitForAnswers(1);
    EXPECT_EQ(answers.got, std::vector<std::string>{GetParam().answer});
    EXPECT_FALSE(ads->HasRewardVideo());
    EXPECT_FALSE(ads->rewardVideoInShow);
    EXPECT_FALSE(ads->rewardVideoAd);
}

// An error during the show passes its code to the caller here, while network A's adapter answers 0
// in that case.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, GdtAdsThreadedShowOutcomes,
    ::testing::Values(ShowCase{"RewardThenClose", VideoOutcome::Success, "show:true,0"},
                      ShowCase{"CloseWithoutReward", VideoOutcome::CloseEarly, "show:false,0"},
                      ShowCase{"ErrorWhileShowing", VideoOutcome::Fail, "show:false,5013"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace spinhole
