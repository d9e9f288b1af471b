// The ad ids from the settings file: the packaged test ids, and broken files or fields that
// are logged and leave the ids empty.
#include "game/ads/ads_setup.h"

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ads/csj_ads.h"
#include "game/ads/gdt_ads.h"

namespace spinhole {
namespace {

// Builds the ads object in a fresh engine, copies the six ids out of its two adapters and compares
// them with the expected set. Read does this for every test, and the tests differ only in what the
// engine finds at the settings path. Settings text and the log sink must be in place before Read,
// because loading and error logging happen inside it.
struct Ids {
    std::string reward, fullScreen, splash, banner, appId, placement;
    bool operator==(const Ids&) const = default;
};

// No frame is run here, so the ids must already be filled in when CreateAdsManagerObject returns.
Ids Read(eng::Engine& engine) {
    eng::GameObject* object = nullptr;
    {
        eng::Engine::ConstructionScope scope(engine);
        object = CreateAdsManagerObject(engine);
    }
    auto* a = object->GetComponent<CSJAds>();
    auto* b = object->GetComponent<GdtAds>();
    // The order must match the fields of Ids; all six are strings, so a swapped pair would still
    // compile.
    return {a->expressRewardAdId, a->expressFullScreenAdId, a->splashAdId,
            a->bannerAdId,        b->androidAppId,          b->rewardVideoAndroidId};
}

TEST(AdSettings, ThePackagedFileHoldsTestIdsForEverySlot) {
    eng::EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    eng::Engine engine(std::move(options));
    EXPECT_EQ(Read(engine), (Ids{"test-a-reward", "test-a-fullscreen", "test-a-splash",
                                 "test-a-banner", "test-b-app", "test-b-reward"}));
}

TEST(AdSettings, BrokenFilesAndFieldsAreLoggedAndLeaveTheIdsEmpty) {
    struct Case {
        const char* text;
        Ids ids;
        const char* error;
    };
    // The cases are JSON cut off midway, valid JSON that is an array instead of an object, and one
    // field of the wrong type. In the last, the number 7 leaves only its own id empty, while "s"
    // and "app" are still read.
    for (const Case& c : {
             Case{"{\"CSJAds\": {\"expressRewardAdId\": ",
                  {},
                  "ad settings: Config/AdSettings is broken, no ads"},
             Case{"[1, 2]", {}, "ad settings: Config/AdSettings is broken, no ads"},
             Case{"{\"CSJAds\": {\"expressRewardAdId\": 7, \"splashAdId\": \"s\"}, "
                  "\"GdtAds\": {\"androidAppId\": \"app\"}}",
                  {"", "", "s", "", "app", ""},
                  "ad settings: expressRewardAdId is not text, left empty"},
         }) {
        // A new engine for each case keeps the text registered by one from reaching the next.
        eng::Engine engine;
        engine.assets().RegisterText(kAdSettingsPath, c.text);
        eng::TestLogSink log;
        EXPECT_EQ(Read(engine), c.ids) << c.text;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.error)) << c.text;
    }
    // Nothing is registered here, so the error is "not found" rather than "is broken".
    eng::Engine missing;
    eng::TestLogSink log;
    EXPECT_EQ(Read(missing), Ids{});
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Error, "ad settings: Config/AdSettings not found, no ads"));
}

}  // namespace
}  // namespace spinhole
