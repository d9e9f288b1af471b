// The adapter of ad network A with its stand-in SDK's real listener thread: joined loads,
// loads answered inside the call, show outcomes, shows while one is on screen, slots
// without ids, the full-screen video, the splash path through the Android bridge, and the
// express banner's view sizes and change intervals.
#include "game/ads/csj_ads.h"

#include <array>

#include <gtest/gtest.h>

#include "ads_test_support.h"

namespace spinhole {
namespace {

using ads_testing::QuickOptions;
using sdk::VideoOutcome;

class CSJAdsThreaded : public ads_testing::AdsWorld {
protected:
    explicit CSJAdsThreaded(sdk::StandInOptions a = QuickOptions()) : AdsWorld(a) {
        ads = std::get<0>(Make<CSJAds>());
        ads->expressRewardAdId = "test-a-reward";
        ads->expressFullScreenAdId = "test-a-fullscreen";
        ads->splashAdId = "test-a-splash";
        ads->bannerAdId = "test-a-banner";
        ads->Init();
    }
    int SdkLoads() const { return ads->sdk()->loadRequests(); }
    // Counts every answer since the test began, not just new ones. It gives up after StepUntil's
    // 3000 frames without failing, so the checks after it must compare the answers themselves.
    void WaitForAnswers(size_t n) {
        StepUntil([&] { return answers.got.size() >= n; });
    }

    CSJAds* ads = nullptr;
};

TEST_F(CSJAdsThreaded, TwoLoadsInARowMakeOneSdkLoadAndBothHearTheAnswerInOrder) {
    ads->LoadRewardVideo(answers.To("first"));
    ads->LoadRewardVideo(answers.To("second"));
    EXPECT_TRUE(answers.got.empty()) << "answers come on a later frame";
    WaitForAnswers(2);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"first:true,0", "second:true,0"}));
    EXPECT_EQ(SdkLoads(), 1);
    EXPECT_TRUE(ads->HasRewardVideo());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "OnRewardVideoAdLoad"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "SDK 初始化 True  mes: ok"));

    // A video is ready: answered inside the call, no new load.
    ads->LoadRewardVideo(answers.To("ready"));
    EXPECT_EQ(answers.got.back(), "ready:true,0");
    EXPECT_EQ(SdkLoads(), 1);
}

TEST_F(CSJAdsThreaded, AShowWithNothingLoadedLoadsThenShowsWithoutAnotherRequest) {
    ads->ShowRewardVideo(answers.To("show"));
    WaitForAnswers(1);
    EXPECT_EQ(answers.got, std::vector<std::string>{"show:true,0"});
    EXPECT_EQ(SdkLoads(), 1);
    EXPECT_FALSE(ads->HasRewardVideo()) << "a video is shown once";
    EXPECT_FALSE(ads->rewardVideoInShow);
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Info, "rewardVideoAd verify:True amount:1 name:reward"));
}

TEST_F(CSJAdsThreaded, AShowAskedForWhileOneIsOnScreenHearsFalseWhenItCloses) {
    ads->ShowRewardVideo(answers.To("first"));
    // The second show has to fall while the video is running. Asked for right after the first
    // call, it would land in the loading phase instead.
    StepUntil([&] { return ads->rewardVideoInShow; });
    ads->ShowRewardVideo(answers.To("second"));
    WaitForAnswers(2);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"first:true,0", "second:false,0"}));
    EXPECT_EQ(SdkLoads(), 1);
}

TEST_F(CSJAdsThreaded, WithoutASlotIdNothingLoadsAndTheCallerHearsMinusOneAfterTheTimeout) {
    ads->expressRewardAdId.clear();
    ads->noSlotTimeoutFrames = 50;
    ads->ShowRewardVideo(answers.To("show"));
    // The timeout is checked from both sides: 49 of the 50 frames pass in silence, and the next
    // one brings false with code -1.
    Step(49);
    EXPECT_TRUE(answers.got.empty());
    Step();
    EXPECT_EQ(answers.got, std::vector<std::string>{"show:false,-1"});
    EXPECT_EQ(SdkLoads(), 0);
    ads->LoadRewardVideo({});  // no callback: nothing waits, nothing is answered
    // 60 frames outlast the 50-frame timeout, so an answer to the load without a callback would
    // have arrived by now.
    Step(60);
    EXPECT_EQ(answers.got.size(), 1u);
}

TEST_F(CSJAdsThreaded, TheFullScreenVideoLoadsAndShowsWithItsOwnFields) {
    ads->ShowExpressFullScreenVideoAd(answers.To("full"));
    WaitForAnswers(1);
    EXPECT_EQ(answers.got, std::vector<std::string>{"full:true,0"});
    EXPECT_FALSE(ads->fullScreenVideoAd);
    const sdk::network_a::AdSlot slot = ads->sdk()->lastSlot();
    EXPECT_EQ(slot.codeId, "test-a-fullscreen");
    // The rewarded slot carries a user id, this one none: values of one request must not leak into
    // the other.
    EXPECT_TRUE(slot.userId.empty());
    EXPECT_EQ(slot.orientation, 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info,
                             "OnFullScreenAdLoad info:  expireTimestamp=1800,"
                             "materialMetaIsFromPreload=false"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "fullScreenVideoAd close"));
}

TEST_F(CSJAdsThreaded, TheRewardedSlotCarriesTheGivenValues) {
    ads->LoadRewardVideo(answers.To("load"));
    WaitForAnswers(1);
    const sdk::network_a::AdSlot slot = ads->sdk()->lastSlot();
    EXPECT_EQ(slot.codeId, "test-a-reward");
    EXPECT_TRUE(slot.supportDeepLink);
    EXPECT_EQ(slot.imageAcceptedWidth, 1080);
    EXPECT_EQ(slot.imageAcceptedHeight, 1920);
    EXPECT_EQ(slot.userId, "user123");
    EXPECT_EQ(slot.mediaExtra, "media_extra");
    EXPECT_EQ(slot.orientation, 1);
    EXPECT_EQ(slot.downloadType, 0);
}

TEST_F(CSJAdsThreaded, TheSplashShowsThroughTheBridgeAndIsRemovedWhenItsTimeIsOver) {
    ads->LoadSplashAd("");
    // The wait ends with the frame that logs this text, so the bridge's destroySplashView line,
    // expected after it, has to be logged within that same frame.
    StepUntil([&] { return log.Contains(eng::LogLevel::Info, "Destory Splash "); });
    EXPECT_EQ(ads->sdk()->lastSplashTimeoutMs(), 3000);
    EXPECT_EQ(ads->sdk()->lastSlot().splashButtonType, 1);
    const std::vector<std::string> expected{
        "splash load OnSuccess:",
        "splash is download type ",
        "android: SplashAdManager.showSplashAd(Landroid/app/Activity;Ljava/lang/Object;)V",
        "splash Ad OnAdShow",
        "splash Ad OnAdTimeOver",
        "Destory Splash ",
        "android: SplashAdManager.destroySplashView(Landroid/app/Activity;)V"};
    // Keeps only lines equal to an expected text, in logged order and with repeats. Unrelated
    // lines in between are ignored, but a step that is missing, doubled or out of order fails the
    // comparison.
    std::vector<std::string> seen;
    for (const auto& line : log.lines())
        for (const auto& want : expected)
            if (line.text == want) seen.push_back(line.text);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(ads->splashAd);
}

// A host whose Android side refuses every call.
class RefusingBridge : public LoggingAndroidBridge {
public:
    // Only void calls are refused; the count of live argument arrays still comes from the logging
    // bridge.
    bool CallVoidMethod(const JavaObject&, long long, long long) override { return false; }
};

TEST_F(CSJAdsThreaded, ARefusedAndroidCallIsLoggedAndItsArgumentsAreFreedAllTheSame) {
    auto bridge = std::make_shared<RefusingBridge>();
    AndroidBridge::SetCurrent(bridge);
    ads->LoadSplashAd("");
    // A refused show does not end the sequence: the splash still runs out its time and its removal
    // is tried, which gives the second error below.
    StepUntil([&] { return log.Contains(eng::LogLevel::Info, "Destory Splash "); });
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error,
                             "CallJavaMethod: showSplashAd failed on SplashAdManager"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error,
                             "CallJavaMethod: destroySplashView failed on SplashAdManager"));
    EXPECT_EQ(bridge->liveArgumentArrays(), 0);
    // The bridge is set through a static call and not by the fixture, so it is put back here for
    // later tests. The checks above are EXPECTs, which carry on after a failure; an ASSERT could
    // return before this line.
    AndroidBridge::SetCurrent(nullptr);
}

TEST_F(CSJAdsThreaded, BannerIntervalsAndItsChangesWhileShown) {
    ads->ShowExpressBannerAd(0, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "请先加载广告"));

    struct Case {
        int seconds;
        int intervalMs;
    };
    // Zero and negative seconds fall back to 30000 ms, while 10 becomes 10 * 1000. The 10 s case
    // must stay last, as the steps after the loop rely on that banner being shown.
    for (Case c : {Case{0, 30000}, Case{-5, 30000}, Case{10, 10000}}) {
        ads->bannerIntervalTime = c.seconds;
        ads->LoadExpressBannerAd("", 0, 0);
        StepUntil([&] { return static_cast<bool>(ads->mExpressBannerAd); });
        ads->ShowExpressBannerAd(0, 0);
        EXPECT_EQ(ads->mExpressBannerAd.Get()->slideIntervalTime(), c.intervalMs)
            << "bannerIntervalTime " << c.seconds;
    }
    // Shown every 10 s: rendered and shown at once, then a new ad after each interval.
    log.Clear();
    Step(2);
    // The banner's ordinary callbacks are logged at Error level, so this counts events, not
    // failures.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);  // render and show
    // 1200 frames of 1/120 s make one 10 s interval, so exactly one change is due and the count
    // goes from 2 to 3.
    Step(1200);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "express OnAdShow,type:1"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 3);
    ads->HideExpressBannerAd();
    // Longer than one interval, so a timer still running would have added a line.
    Step(1300);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 3) << "a hidden banner changes no more";
}

// The fixture already derives from gtest's Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CSJAdsThreadedSizes : public CSJAdsThreaded,
                            public ::testing::WithParamInterface<std::array<int, 4>> {};

TEST_P(CSJAdsThreadedSizes, BannerViewSize) {
    const auto [widthPx, heightPx, viewWidth, viewHeight] = GetParam();
    ads->LoadExpressBannerAd("", widthPx, heightPx);
    // Read without stepping a frame: the slot reaches the SDK inside the load call.
    const sdk::network_a::AdSlot slot = ads->sdk()->lastSlot();
    // The expected sizes fit a whole-number factor: 540 goes into 1080 twice, so height 100
    // becomes 200, while 600 goes in once, so 90 stays 90. Zero sizes give 1080 by 90.
    EXPECT_EQ(slot.expressViewWidth, static_cast<float>(viewWidth));
    EXPECT_EQ(slot.expressViewHeight, static_cast<float>(viewHeight));
    EXPECT_EQ(slot.adCount, 1);
}

// Screen width 1080: {widthPx, heightPx} -> {view width, view height}.
INSTANTIATE_TEST_SUITE_P(ScreenWidth1080, CSJAdsThreadedSizes,
                         ::testing::Values(std::array<int, 4>{0, 0, 1080, 90},
                                           std::array<int, 4>{540, 100, 1080, 200},
                                           std::array<int, 4>{600, 90, 1080, 90}));

struct ShowCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters and digits.
    const char* name;
    VideoOutcome outcome;
    // In the form Answers records, "tag:result,code"; the tag must match the one the test passes,
    // "show".
    const char* answer;
    const char* logLine;
};

class CSJAdsThreadedShowOutcomes : public CSJAdsThreaded,
                                   public ::testing::WithParamInterface<ShowCase> {
protected:
    // gtest sets the parameter before it constructs the fixture, so GetParam works here. Every
    // case gets load error code 20001, but only LoadError expects it in its answer; the others
    // expect 0.
    CSJAdsThreadedShowOutcomes() : CSJAdsThreaded(QuickOptions(GetParam().outcome, 20001)) {}
};

TEST_P(CSJAdsThreadedShowOutcomes, AnswerAndState) {
    ads->ShowRewardVideo(answers.To("show"));
    WaitForAnswers(1);
    EXPECT_EQ(answers.got, std::vector<std::string>{GetParam().answer});
    // Failed plays and failed loads are logged as errors, the other outcomes as info. A new
    // failing outcome needs adding to this condition.
    EXPECT_TRUE(log.Contains(
        GetParam().outcome == VideoOutcome::Fail || GetParam().outcome == VideoOutcome::LoadError
            ? eng::LogLevel::Error
            : eng::LogLevel::Info,
        GetParam().logLine));
    EXPECT_FALSE(ads->HasRewardVideo());
    // Whatever the outcome, both flags must be down once the answer is in, or the component would
    // still look busy.
    EXPECT_FALSE(ads->rewardVideoInShow);
    EXPECT_FALSE(ads->rewardVideoInLoading);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CSJAdsThreadedShowOutcomes,
    ::testing::Values(
        ShowCase{"Watched", VideoOutcome::Success, "show:true,0", "rewardVideoAd close"},
        ShowCase{"VerifiedFalse", VideoOutcome::Unverified, "show:false,0",
                 "rewardVideoAd verify:False amount:0 name:reward"},
        ShowCase{"ClosedEarly", VideoOutcome::CloseEarly, "show:false,0", "rewardVideoAd skip"},
        ShowCase{"PlayError", VideoOutcome::Fail, "show:false,0", "rewardVideoAd error"},
        ShowCase{"LoadError", VideoOutcome::LoadError, "show:false,20001",
                 "OnRewardError: no ad to show"}),
    [](const auto& test) { return std::string(test.param.name); });

class CSJAdsThreadedSplashTimeout : public CSJAdsThreaded {
protected:
    CSJAdsThreadedSplashTimeout()
        : CSJAdsThreaded([] {
              // Built in a lambda called on the spot, because the options must be complete before
              // the base constructor runs.
              sdk::StandInOptions slow = QuickOptions();
              slow.loadFrames = 600;  // 5 s, beyond the splash's 3 s
              return slow;
          }()) {}
};

TEST_F(CSJAdsThreadedSplashTimeout, ASplashSlowerThanItsTimeoutReportsTheTimeout) {
    ads->LoadSplashAd("");
    // At 120 frames a second the 3 s timeout falls at frame 360: nothing is logged after 359, and
    // the two further steps leave one frame of slack. The load needs 600 frames, so no splash has
    // arrived by then.
    Step(359);
    EXPECT_FALSE(log.Contains(eng::LogLevel::Info, "splash OnTimeout "));
    Step(2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "splash OnTimeout "));
    EXPECT_FALSE(ads->splashAd);
}

}  // namespace
}  // namespace spinhole
