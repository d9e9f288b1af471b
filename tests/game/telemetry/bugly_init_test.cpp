// The crash reporter's set-up: nothing at all without ids, otherwise every step in order with
// its values, the object kept across scene loads, and a later scene's copy calling nothing.
#include "game/telemetry/bugly_init.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "recording_sdks.h"

namespace spinhole {
namespace {

using telemetry_testing::RecordingCrashReporter;
using Strings = std::vector<std::string>;

// The ids are assigned after AddComponent, which works because the component's start-up waits
// until the construction scope ends on return. Without the scope it would run with the ids not yet
// set.
BuglyInit* AddBugly(eng::Engine& engine, std::string androidId, std::string iosId,
                    std::string channel = "local") {
    eng::Engine::ConstructionScope scope(engine);
    auto* bugly = engine.CreateGameObject("BuglyInit")->AddComponent<BuglyInit>();
    bugly->buglyAndroidId = std::move(androidId);
    bugly->buglyIosId = std::move(iosId);
    bugly->channel = std::move(channel);
    return bugly;
}

// Only the init id varies between cases. An empty id leaves a trailing space after
// "InitWithAppId", and the channel matches AddBugly's default.
Strings SetUpCalls(const std::string& initId) {
    return {"EnableDebugMode off",
            "ConfigDefault channel=local version= user= delay=0",
            "ConfigAutoReportLogLevel error",
            "ConfigAutoQuitApplication no",
            "RegisterLogCallback none",
            "InitWithAppId " + initId,
            "EnableExceptionHandler"};
}

// The recorder is declared before the engine, so it is in place before a BuglyInit exists and
// outlives them all during teardown.
struct BuglyInitTest : ::testing::Test {
    RecordingCrashReporter reporter;
    sdk::ScopedCrashReporting useRecorder{reporter};
    eng::Engine engine;

    BuglyInitTest() {
        engine.scenes().Register("Empty", [](eng::Engine&) {});
        // Uses a different id, so a copy that set itself up or replaced the first one would show.
        engine.scenes().Register("Again", [](eng::Engine& e) { AddBugly(e, "android-2", ""); });
    }
    // The frame after the load lets the removal of the old scene's objects finish.
    void Load(const char* scene) {
        engine.scenes().LoadScene(scene);
        engine.Frame(1.0f / 120);
    }
};

TEST_F(BuglyInitTest, SetsUpInOrderWhenEitherIdIsSetAndStartsWithTheAndroidId) {
    struct Case {
        const char* androidId;
        const char* iosId;
        const char* initId;
    };
    // Either id is enough to start the set-up, but the value passed on is the Android one: with
    // "ios-1" alone, the init call receives an empty id.
    for (const Case& c : {Case{"android-1", "", "android-1"}, Case{"", "ios-1", ""},
                          Case{"android-1", "ios-1", "android-1"}}) {
        SCOPED_TRACE(std::string(c.androidId) + "|" + c.iosId);
        reporter.calls.clear();
        BuglyInit* bugly = AddBugly(engine, c.androidId, c.iosId);
        EXPECT_EQ(reporter.calls, SetUpCalls(c.initId));

        Load("Empty");
        EXPECT_TRUE(bugly->IsAlive()) << "kept across scene loads";
        // The object survives scene loads, so it must be destroyed by hand. Otherwise the next
        // case's BuglyInit would be a second copy and make no calls.
        engine.Destroy(bugly->gameObject());
        engine.Frame(1.0f / 120);
    }
}

TEST_F(BuglyInitTest, WithoutIdsCallsNothingAndGoesWithItsScene) {
    BuglyInit* bugly = AddBugly(engine, "", "");
    EXPECT_TRUE(reporter.calls.empty());
    // Without ids the object still registers as the instance, but it is not kept, so the next load
    // removes it.
    EXPECT_EQ(BuglyInit::instance(), bugly);
    Load("Empty");
    EXPECT_FALSE(BuglyInit::HasInstance());
    EXPECT_EQ(engine.Find("BuglyInit"), nullptr);
    EXPECT_TRUE(reporter.calls.empty());
}

TEST_F(BuglyInitTest, ACopyInALaterSceneRemovesItselfAndCallsNothing) {
    BuglyInit* first = AddBugly(engine, "android-1", "");
    // Drops the first object's set-up calls, so whatever is recorded from here on would come from
    // the copy.
    reporter.calls.clear();
    Load("Again");
    EXPECT_TRUE(reporter.calls.empty());
    EXPECT_EQ(BuglyInit::instance(), first);
    EXPECT_EQ(first->buglyAndroidId, "android-1");
    int copies = 0;
    // Walks the roots because a lookup by name would not reveal a second copy. Objects already
    // destroyed but still listed are skipped.
    for (eng::GameObject* root : engine.roots())
        copies += root->IsAlive() && root->name() == "BuglyInit";
    EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace spinhole
