// The analytics manager: when it starts the SDK, that it outlives scene loads, that every
// event reaches the SDK unchanged, its end, and the per-frame pump and focus flushes.
#include "game/telemetry/talk_data_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "game/screens/app_focus.h"
#include "recording_sdks.h"

namespace spinhole {
namespace {

using telemetry_testing::RecordingAnalytics;
using Strings = std::vector<std::string>;

// The engine owns the manager, so the pointer is good only until the object is destroyed. The
// "Next" scene ignores the result because its manager is a duplicate that removes itself.
TalkDataManager* AddManager(eng::Engine& engine, std::string appId, std::string channelId) {
    eng::Engine::ConstructionScope scope(engine);  // as a scene: the ids are set before it wakes
    auto* manager = engine.CreateGameObject("TalkDataManager")->AddComponent<TalkDataManager>();
    manager->appId = std::move(appId);
    manager->channelId = std::move(channelId);
    return manager;
}

// Members are destroyed in reverse order, so the engine goes while the recorder is still in place,
// and anything the manager sends during teardown has somewhere to land. Keep the engine below the
// first two.
struct TalkDataManagerTest : ::testing::Test {
    RecordingAnalytics analytics;
    sdk::ScopedAnalytics useRecorder{analytics};
    eng::Engine engine;
    eng::TestLogSink log;

    TalkDataManagerTest() {
        // The newcomer carries other ids on purpose: if it started the SDK by mistake, its calls
        // would show up in a list the test expects to be empty.
        engine.scenes().Register("Next", [](eng::Engine& e) { AddManager(e, "other", "ch2"); });
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 120);
    }
};

TEST_F(TalkDataManagerTest, StartsTheSdkOnlyWithBothIdsAndSurvivesSceneLoadsEitherWay) {
    struct Case {
        const char* appId;
        const char* channelId;
        bool starts;
    };
    // One pair with both ids, then each id missing alone, then both missing.
    for (const Case& c : {Case{"app-1", "local", true}, Case{"", "local", false},
                          Case{"app-1", "", false}, Case{"", "", false}}) {
        SCOPED_TRACE(std::string(c.appId) + "|" + c.channelId);
        analytics.calls.clear();
        log.Clear();
        TalkDataManager* manager = AddManager(engine, c.appId, c.channelId);
        if (c.starts) {
            // The comparison covers order too: the SDK starts first, then the device id is read,
            // and the account is registered under that id.
            EXPECT_EQ(analytics.calls,
                      (Strings{"Start app-1 local", "DeviceId", "RegisterAccount device-1"}));
            EXPECT_EQ(log.lines(), (std::vector<eng::TestLogSink::Line>{
                                       {eng::LogLevel::Info, "Init TK Data, ChannelId: local"}}));
        } else {
            EXPECT_TRUE(analytics.calls.empty());
            EXPECT_TRUE(log.lines().empty());
        }

        // The copy the next scene brings removes itself and starts nothing.
        analytics.calls.clear();
        engine.scenes().LoadScene("Next");
        Step();
        // The survivor has to be the first object, not merely some manager, so both its life and
        // the instance pointer are checked.
        EXPECT_TRUE(manager->IsAlive());
        EXPECT_EQ(TalkDataManager::instance(), manager);
        EXPECT_TRUE(analytics.calls.empty());

        // The manager outlives scene loads, so each case must destroy its own and run a frame.
        // Otherwise the next case's manager would count as the duplicate and remove itself.
        engine.Destroy(manager->gameObject());
        Step();
        ASSERT_FALSE(TalkDataManager::HasInstance());
    }
}

TEST_F(TalkDataManagerTest, EveryEventReachesTheSdkUnchangedEvenWithoutIds) {
    TalkDataManager* manager = AddManager(engine, "", "");
    const TKEventParams skin = {{"skinId", "3"}, {"isUnlock", "False"}, {"watchAdTime", "0"}};
    manager->SendCustomEvent(TKCustomEventId::clickPlayBtn);
    manager->SendCustomEvent(TKCustomEventId::clickSkinItem, skin);
    manager->SendCustomEvent(TKCustomEventId::gameOver, TKEventParams{});
    // The bool tells whether a map was passed at all: the first event has none, while the last has
    // one with no entries. The values stay text, so "False" and "0" arrive as written.
    EXPECT_EQ(analytics.events, (std::vector<RecordingAnalytics::Event>{
                                    {"开始按钮", false, {}},
                                    {"选择皮肤", true, skin},
                                    {"游戏结束", true, {}},  // an empty map stays a map
                                }));
}

TEST_F(TalkDataManagerTest, TheTraceObserverHearsEachEventBeforeTheSdk) {
    TalkDataManager* manager = AddManager(engine, "app", "local");
    Strings heard;
    // The observer is static and captures this test's locals by reference, so it must be cleared
    // before they go out of scope. It notes how many events the SDK already has: 0 at the first
    // event and 1 at the second, so the observer runs first each time.
    TalkDataManager::SetEventObserver(
        [&](std::string_view id, const std::optional<TKEventParams>& params) {
            heard.push_back(std::string(id) + (params ? " with map" : "") + " after " +
                            std::to_string(analytics.events.size()));
        });
    manager->SendCustomEvent(TKCustomEventId::restart, TKEventParams{{"score", "0-50"}});
    manager->SendCustomEvent(TKCustomEventId::clickRecordBtn);
    TalkDataManager::SetEventObserver(nullptr);
    EXPECT_EQ(heard, (Strings{"结束界面重开 with map after 0", "最新记录按钮 after 1"}));
}

TEST_F(TalkDataManagerTest, EndLogsAndTellsTheSdkWhenTheLiveInstanceGoes) {
    TalkDataManager* manager = AddManager(engine, "app", "local");
    // Drops the calls made at the start, leaving "End" as the single expected entry.
    analytics.calls.clear();
    engine.Destroy(manager->gameObject());
    Step();
    EXPECT_EQ(analytics.calls, Strings{"End"});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "End TK Data"));
}

TEST_F(TalkDataManagerTest, PumpsEveryFrameAndFlushesWhenTheAppLosesAttention) {
    AddManager(engine, "app", "local");
    analytics.calls.clear();
    Step(3);
    // Pumps are counted apart from the call list, which is why that list is still empty after
    // three frames.
    EXPECT_EQ(analytics.pumps, 3);

    OnAppFocusChanged(true);
    EXPECT_TRUE(analytics.calls.empty());
    // Losing focus flushes once; coming back from the background adds nothing, so the list still
    // holds one entry.
    OnAppFocusChanged(false);
    OnAppBackgroundChanged(false);
    EXPECT_EQ(analytics.calls, Strings{"Flush"});
    OnAppBackgroundChanged(true);
    EXPECT_EQ(analytics.calls, (Strings{"Flush", "Flush"}));
}

}  // namespace
}  // namespace spinhole
