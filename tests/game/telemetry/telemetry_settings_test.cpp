// The telemetry ids come from the packaged settings file; a broken or partial file switches
// the SDKs off rather than starting them with made-up ids.
#include "game/telemetry/telemetry_settings.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "game/content/start_scene.h"
#include "game/screens/screen_test_scene.h"
#include "game/telemetry/bugly_init.h"
#include "game/telemetry/talk_data_manager.h"
#include "recording_sdks.h"

namespace spinhole {
namespace {

// A number where text belongs empties that one field, so 7 does not become "7", and its neighbours
// are still read. This is not a broken file, hence no warning.
TEST(TelemetrySettings, ParsesEveryIdAndLeavesMissingOrWrongFieldsEmpty) {
    eng::TestLogSink log;
    TelemetrySettings s = ParseTelemetrySettings(
        R"({"analytics": {"appId": "a", "channelId": 7},
            "crashReporting": {"androidId": "b", "channel": "c"}})");
    EXPECT_EQ(s.appId, "a");
    EXPECT_EQ(s.channelId, "");  // not a text
    EXPECT_EQ(s.buglyAndroidId, "b");
    EXPECT_EQ(s.buglyIosId, "");
    EXPECT_EQ(s.buglyChannel, "c");
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);

    // Empty text, JSON cut off midway, and valid JSON whose top level is a list instead of an
    // object: all three count as unreadable and give the same warning.
    for (const char* broken : {"", "{\"analytics\": ", "[1, 2]"}) {
        // Without this, the warning from the previous text would satisfy the check for the next
        // one.
        log.Clear();
        s = ParseTelemetrySettings(broken);
        EXPECT_TRUE(s.appId.empty() && s.channelId.empty() && s.buglyAndroidId.empty()) << broken;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                                 "telemetry settings unreadable, analytics and crash reporting "
                                 "stay off: Settings/Telemetry"))
            << broken;
    }
}

TEST(TelemetrySettings, TheStartSceneStartsBothSdksWithThePackagedLocalIds) {
    // Both recorders are declared before the engine so that they outlive it and can still take
    // calls while it shuts down.
    telemetry_testing::RecordingAnalytics analytics;
    telemetry_testing::RecordingCrashReporter crash;
    sdk::ScopedAnalytics useAnalytics{analytics};
    sdk::ScopedCrashReporting useCrash{crash};
    eng::TestLogSink log;
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    screens_testing::PrepareContent(engine);
    engine.scenes().Register("Start", BuildStartScene);
    // The test runs no frame of its own after this: loading the scene has to be enough to start
    // both SDKs.
    engine.scenes().LoadScene("Start");

    ASSERT_TRUE(TalkDataManager::HasInstance());
    EXPECT_EQ(TalkDataManager::instance()->appId, "spinhole-local-test");
    EXPECT_EQ(TalkDataManager::instance()->channelId, "local");
    // The start must come before any other analytics call.
    EXPECT_EQ(analytics.calls.front(), "Start spinhole-local-test local");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Init TK Data, ChannelId: local"));
    ASSERT_TRUE(BuglyInit::HasInstance());
    // Five other calls come before the init, so adding or removing one ahead of it shifts this
    // index. With fewer than six calls, at() throws instead of reading past the end.
    EXPECT_EQ(crash.calls.at(5), "InitWithAppId spinhole-local-test");
}

}  // namespace
}  // namespace spinhole
