// The ad manager over both real adapters and their threaded stand-ins: start-up, taking
// turns whatever the results, preloads, shows asked for from a show's callback, loads
// answered inside the call, and a manager without adapters.
#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads_test_support.h"
#include "game/ads/csj_ads.h"
#include "game/ads/gdt_ads.h"

namespace spinhole {
namespace {

using ads_testing::QuickOptions;
using sdk::VideoOutcome;

// Drives one AdsManager with both adapters attached through whole show and load requests, then
// checks two logs: answers, which holds what the callbacks received, and notes, which holds what
// the adapters were asked to do. The fixture builds the manager and sets the ad ids, and the first
// Step picks the serving adapter, so each fixture test steps once before it makes requests. Later
// steps deliver the answers. A derived fixture swaps in failing results, and the last test runs a
// manager with no adapters.
class AdsManagerThreaded : public ads_testing::AdsWorld {
protected:
    explicit AdsManagerThreaded(sdk::StandInOptions a = QuickOptions(),
                                sdk::StandInOptions b = QuickOptions())
        : AdsWorld(a, b) {
        // The observer captures this fixture, so the destructor has to clear it before notes is
        // destroyed. Answer notes are dropped, which leaves only the load and show requests in
        // order.
        AdsTrace::SetObserver([this](const AdsTrace::Note& note) {
            if (note.op != "answer")
                notes.push_back(std::string(note.op) + " " + std::string(note.network));
        });
        std::tie(manager, a_, b_) = Make<AdsManager, CSJAds, GdtAds>();
        // The ids are set after construction but before the first Step; the start-up test then
        // finds the app id already passed on to the SDK.
        a_->expressRewardAdId = "test-a-reward";
        b_->androidAppId = "test-b-app";
        b_->rewardVideoAndroidId = "test-b-reward";
    }
    ~AdsManagerThreaded() override { AdsTrace::SetObserver(nullptr); }
    // n is the total number of answers since the test began, not how many more to wait for.
    void WaitForAnswers(size_t n) {
        StepUntil([&] { return answers.got.size() >= n; });
    }

    AdsManager* manager = nullptr;
    CSJAds* a_ = nullptr;
    GdtAds* b_ = nullptr;
    std::vector<std::string> notes;  // "load CSJAds", "show GdtAds", ...
};

TEST_F(AdsManagerThreaded, StartsBothAdaptersThenNetworkAServesAndShowsTakeTurns) {
    EXPECT_EQ(manager->servingIndex(), -1);
    EXPECT_NE(ThreadUtil::instance(), nullptr) << "the dispatcher exists before any SDK";
    ASSERT_EQ(manager->adapters().size(), 2u);
    Step();
    EXPECT_EQ(manager->serving(), static_cast<IAdsInterface*>(a_));
    EXPECT_EQ(b_->sdk()->appId(), "test-b-app");

    for (const char* tag : {"1", "2", "3"}) {
        manager->ShowRewardVideo(answers.To(tag));
        // The size is read after the request, so this waits for one more answer only because a
        // show is answered on a later step, not inside the call.
        WaitForAnswers(answers.got.size() + 1);
    }
    EXPECT_EQ(answers.got, (std::vector<std::string>{"1:true,0", "2:true,0", "3:true,0"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"load CSJAds", "show CSJAds", "load GdtAds",
                                               "show GdtAds", "load CSJAds", "show CSJAds"}));
    // Each finished show moves the turn: A, B, A, which leaves B next.
    EXPECT_EQ(manager->serving(), static_cast<IAdsInterface*>(b_));
}

TEST_F(AdsManagerThreaded, APreloadAndTheFollowingShowGoToOneAdapter) {
    Step();
    manager->LoadRewardVideo();
    // Waiting until the video is ready and no longer loading is what lets the next load request be
    // answered inside the call.
    StepUntil([&] { return a_->HasRewardVideo() && !a_->rewardVideoInLoading; });
    manager->LoadRewardVideo(answers.To("ready"));
    EXPECT_EQ(answers.got, std::vector<std::string>{"ready:true,0"}) << "before the call returns";
    manager->ShowRewardVideo(answers.To("show"));
    WaitForAnswers(2);
    // One load note for three requests: the second load and the show both reuse the preloaded
    // video, and the turn stays with A until that show ends.
    EXPECT_EQ(notes, (std::vector<std::string>{"load CSJAds", "show CSJAds"}));
    EXPECT_EQ(b_->sdk()->loadRequests(), 0);
}

TEST_F(AdsManagerThreaded, AShowAskedForFromAShowsCallbackGoesToTheOtherNetwork) {
    Step();
    manager->ShowRewardVideo([this](bool result, int code) {
        answers.To("outer")(result, code);
        // The turn has to move before the callback runs, or this inner show would go back to A.
        EXPECT_EQ(manager->serving(), static_cast<IAdsInterface*>(b_)) << "switched first";
        manager->ShowRewardVideo(answers.To("inner"));
    });
    WaitForAnswers(2);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"outer:true,0", "inner:true,0"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"load CSJAds", "show CSJAds", "load GdtAds",
                                               "show GdtAds"}));
    EXPECT_EQ(manager->serving(), static_cast<IAdsInterface*>(a_));
}

class AdsManagerThreadedFailures : public AdsManagerThreaded {
protected:
    AdsManagerThreadedFailures()
        : AdsManagerThreaded(QuickOptions(VideoOutcome::LoadError, 20001),
                             QuickOptions(VideoOutcome::CloseEarly)) {}
};

TEST_F(AdsManagerThreadedFailures, FailedShowsSwitchTheNetworkAsSuccessfulOnesDo) {
    Step();
    for (const char* tag : {"1", "2", "3"}) {
        manager->ShowRewardVideo(answers.To(tag));
        WaitForAnswers(answers.got.size() + 1);
    }
    EXPECT_EQ(answers.got,
              (std::vector<std::string>{"1:false,20001", "2:false,0", "3:false,20001"}));
    // A fails while loading, so it never gets a show note; B loads and shows but is closed early,
    // giving false with code 0. Three requests therefore leave four notes.
    EXPECT_EQ(notes, (std::vector<std::string>{"load CSJAds", "load GdtAds", "show GdtAds",
                                               "load CSJAds"}));
}

TEST(AdsManagerAloneThreaded, WithoutAdaptersRequestsAreAnsweredFalseOnALaterFrame) {
    eng::Engine engine;
    AdsManager* manager = nullptr;
    {
        eng::Engine::ConstructionScope scope(engine);
        manager = engine.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    }
    engine.Frame(1.0f / 120);
    ads_testing::Answers answers;
    manager->ShowRewardVideo(answers.To("show"));
    manager->LoadRewardVideo(answers.To("load"));
    manager->LoadRewardVideo();
    EXPECT_TRUE(answers.got.empty());
    engine.Frame(1.0f / 120);
    // Both requests get false with code -1 in the order they were made, and the load without a
    // callback adds no answer.
    EXPECT_EQ(answers.got, (std::vector<std::string>{"show:false,-1", "load:false,-1"}));
}

}  // namespace
}  // namespace spinhole
