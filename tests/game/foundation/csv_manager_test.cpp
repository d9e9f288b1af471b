#include "game/foundation/csv_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/foundation/config_records.h"

namespace spinhole {
namespace {

class CSVManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.assets().RegisterText("Config/ShopConfig", "id,name\n-\n-\n1,Classic\n2,Gold\n");
        // This table and OtherBalls have the same columns but no id in common, so a single look-up
        // tells which of the two is cached.
        engine.assets().RegisterText("Config/BallConfig", "id,score\n-\n-\nscore_00,10\n");
        engine.assets().RegisterText("Config/OtherBalls", "id,score\n-\n-\nscore_99,99\n");
    }

    eng::Engine engine;
    CSVManager manager;  // a fresh cache; the game uses CSVManager::instance()
};

TEST_F(CSVManagerTest, LookupBeforeAnyLoadWarnsWithTheTypeName) {
    eng::TestLogSink log;
    // The one-argument form has no file name to load from, so before a load it can only warn and
    // return null.
    EXPECT_EQ(manager.GetCSVLine<TShopConfig>("1"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "未加载配置表 TShopConfig"));
    EXPECT_EQ(manager.GetCSVAllLine<TShopConfig>(), nullptr);

    const TShopConfig* classic = manager.GetCSVLine<TShopConfig>("ShopConfig", "1");
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->name, "Classic");
    // Now loaded: the one-argument look-up answers without a warning; unknown ids give null.
    log.Clear();
    EXPECT_EQ(manager.GetCSVLine<TShopConfig>("1"), classic);
    EXPECT_EQ(manager.GetCSVLine<TShopConfig>("404"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CSVManagerTest, TheRecordTypeNotTheFileNameKeysTheCache) {
    const CSVTable<TBallConfig>& balls = manager.GetCSVAllLine<TBallConfig>("BallConfig");
    EXPECT_EQ(&manager.GetCSVAllLine<TBallConfig>("OtherBalls"), &balls);
    // score_99 is in OtherBalls, so null here proves that the file named in the call was not read.
    EXPECT_EQ(manager.GetCSVLine<TBallConfig>("OtherBalls", "score_99"), nullptr);
    EXPECT_EQ(manager.GetCSVLine<TBallConfig>("score_00")->score, 10);

    // An explicit load replaces the table of the type.
    manager.LoadCSVData<TBallConfig>("OtherBalls");
    EXPECT_EQ(manager.GetCSVLine<TBallConfig>("score_99")->score, 99);
    EXPECT_EQ(manager.GetCSVLine<TBallConfig>("score_00"), nullptr);
}

TEST_F(CSVManagerTest, MissingTableIsCachedEmptyAndNotRetried) {
    eng::TestLogSink log;
    EXPECT_TRUE(manager.GetCSVAllLine<TGuideConfig>("GuideConfig").empty());
    EXPECT_TRUE(log.lines().empty());  // a missing asset is quiet

    engine.assets().RegisterText("Config/GuideConfig", "id,desc\n-\n-\n1,hi\n");
    // Id 1 now exists in the asset, yet the look-up stays null because the earlier empty result is
    // reused.
    EXPECT_EQ(manager.GetCSVLine<TGuideConfig>("GuideConfig", "1"), nullptr);
}

// The packaged tables under assets/Config, when present, load without a message.
TEST(CSVManagerPackagedTest, PackagedTablesLoadCleanly) {
    eng::EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    eng::Engine engine(std::move(options));
    CSVManager manager;
    eng::TestLogSink log;
    manager.GetCSVAllLine<TBallConfig>("BallConfig");
    manager.GetCSVAllLine<TShopConfig>("ShopConfig");
    manager.GetCSVAllLine<TGuideConfig>("GuideConfig");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

// The game's cache belongs to the running engine: a fresh engine starts without tables, and an
// engine on another thread loads and keeps its own while this one keeps its.
TEST(CSVManagerPerEngineTest, EachEngineHasItsOwnTables) {
    auto shopNameIn = [](eng::Engine& engine, const char* table) {
        engine.assets().RegisterText("Config/ShopConfig", table);
        const TShopConfig* row = CSVManager::instance().GetCSVLine<TShopConfig>("ShopConfig", "1");
        return row ? row->name : std::string("(none)");
    };
    {
        eng::Engine first;
        EXPECT_EQ(shopNameIn(first, "id,name\n-\n-\n1,Classic\n"), "Classic");
    }
    eng::Engine engine;
    EXPECT_EQ(CSVManager::instance().GetCSVAllLine<TShopConfig>(), nullptr) << "a fresh engine";
    EXPECT_EQ(shopNameIn(engine, "id,name\n-\n-\n1,Gold\n"), "Gold");
    std::string otherName;
    std::thread([&] {
        eng::Engine other;
        otherName = shopNameIn(other, "id,name\n-\n-\n1,Blaze\n");
    }).join();
    EXPECT_EQ(otherName, "Blaze");
    EXPECT_EQ(CSVManager::instance().GetCSVLine<TShopConfig>("1")->name, "Gold");
}

}  // namespace
}  // namespace spinhole
