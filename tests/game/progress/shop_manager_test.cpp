/*
 * Drives ShopManager over a small skin table and checks what it leaves in memory, in
 * ShopBallData.json, in the list of saves and in the events it sends. The fixture puts the table
 * and the event listeners in place first; each test then adds the managers it needs, because a
 * ShopManager loads or creates its saved list as it is added. A test that needs an existing save
 * file therefore writes it before adding the manager. The unlock rule is also tried on single
 * entries with hand-made records, without any manager.
 */
#include "game/progress/shop_manager.h"

#include <limits>

#include "engine/core/log.h"
#include "game/foundation/game_events.h"
#include "game/progress/player_manager.h"
#include "tests/game/progress/progress_fixture.h"

namespace spinhole {
namespace {

// Rows: id, name, material, trail, icon, unlockType, unlockParam, watchAdTimeUnlock, colours.
constexpr const char* kRows =
    "1,经典,M1,T1,I1,0,0,0,FFFFFF,FFFFFF\n"
    "7,烈焰,M7,T7,I7,1,300,2,FF0000,FF0000\n"
    "5,翠林,M5,T5,I5,3,5,2,00FF00,00FF00\n";

class ShopManagerTest : public testing::ProgressTest {
protected:
    // The table has to be registered before a test adds its ShopManager, which writes one entry
    // per row on first launch. Listening from here on means that events sent by the first shop
    // call are heard too.
    ShopManagerTest() {
        SetShopTable(kRows);
        events = AddManager<GameEvents>("GameEvents");
        events->AddEvent(GameEventType::UnlockSkin, {this, &ShopManagerTest::OnUnlock});
        events->AddEvent(GameEventType::UnlockSkinWatchAd, {this, &ShopManagerTest::OnWatchAd});
    }
    // Both handlers append to one list, so a test sees the kind, the order and the number of
    // events together. The first payload value is the skin id: confirming skin 7 gives "unlock 7".
    void OnUnlock(const GameEventPayload& p) { heard.push_back("unlock " + PayloadText(p, 0)); }
    void OnWatchAd(const GameEventPayload& p) { heard.push_back("ad " + PayloadText(p, 0)); }

    GameEvents* events = nullptr;
    std::vector<std::string> heard;
};

// The rows stand in the order 1, 7, 5, so a list sorted by id would fail here. The file is
// compared as raw text, which also fixes the order of the keys and the lack of spaces.
TEST_F(ShopManagerTest, FirstLaunchWritesOneEntryPerRowInTableOrder) {
    AddManager<ShopManager>("ShopManager");
    EXPECT_EQ(saves, std::vector<std::string>{"ShopBallData.json"});
    EXPECT_EQ(ReadRaw("ShopBallData.json"),
              R"({"shopList":[{"id":"1","isUnlock":true,"watchAdTimes":0},)"
              R"({"id":"7","isUnlock":false,"watchAdTimes":0},)"
              R"({"id":"5","isUnlock":false,"watchAdTimes":0}]})");
}

TEST_F(ShopManagerTest, UnlockRuleByRecordsAndByWatchedAds) {
    PlayerManager* records = AddManager<PlayerManager>("PlayerManager");
    ShopManager* shop = AddManager<ShopManager>("ShopManager");
    ShopBallData& level5 = shop->GetShopBallData("5");  // level 5, or two ads

    // The third argument is the level: 4 is below the 5 that the row of skin 5 asks for, so the
    // records alone don't unlock it. One watched ad is still short of two; the second meets the ad
    // condition while the level stays at 4.
    records->RecordHighScore(0, 0, 4, 0.0f);
    EXPECT_FALSE(level5.CheckCanUnlock());
    shop->AddWatchAdTimes("5");
    EXPECT_FALSE(level5.CheckCanUnlock());
    shop->AddWatchAdTimes("5");
    EXPECT_TRUE(level5.CheckCanUnlock());
    EXPECT_FALSE(level5.isUnlock);  // watching ads never confirms by itself
    EXPECT_EQ(level5.GetTKEventData(),
              (TKEventParams{{"skinId", "5"}, {"isUnlock", "False"}, {"watchAdTime", "2"}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"ad 5", "ad 5"}));
    // Index 2 is skin 5, the third row of the table. The count is read back from disk, so it was
    // saved without a separate save call.
    EXPECT_EQ(ReadJson("ShopBallData.json")["shopList"][2]["watchAdTimes"], 2);

    // Skin 7 asks for a score of 300 and has no ads watched, so only the record can change the
    // answer here.
    ShopBallData& score300 = shop->GetShopBallData("7");
    EXPECT_FALSE(score300.CheckCanUnlock());
    records->RecordHighScore(300, 0, 5, 0.0f);
    EXPECT_TRUE(score300.CheckCanUnlock());
}

TEST(ShopBallDataTest, UnlockRuleTable) {
    eng::Engine engine;
    // Registers just the columns the rule reads. The two "-" lines take the places of the type
    // line and the description line, so the data starts at the row "score".
    engine.assets().RegisterText(
        "Config/ShopConfig",
        "id,unlockType,unlockParam,watchAdTimeUnlock\n-\n-\n"
        "score,1,300,9\nround,2,5,9\nlevel,3,5,9\nads,0,0,3\nfree,0,0,0\n");
    struct Case {
        const char* id;
        int32_t highScore, maxRound, maxLevel, watched;
        bool can;
    };
    // Each record type gets a near miss with the other records high, then an exact hit with the
    // others at 0; this shows that only its own record counts and that the limit itself is enough.
    // The last case unlocks "level" by 9 ads with no records at all, and "free" passes because 0
    // ads are asked for.
    const Case cases[] = {
        {"score", 299, 99, 99, 0, false}, {"score", 300, 0, 0, 0, true},
        {"round", 999, 4, 99, 0, false},  {"round", 0, 5, 0, 0, true},
        {"level", 999, 99, 4, 0, false},  {"level", 0, 0, 5, 0, true},
        {"ads", 999, 99, 99, 2, false},   {"ads", 0, 0, 0, 3, true},
        {"free", 0, 0, 0, 0, true},       {"level", 0, 0, 0, 9, true},
    };
    for (const Case& c : cases) {
        PlayerData records;
        records.highScore = c.highScore;
        records.maxRound = c.maxRound;
        records.maxLevel = c.maxLevel;
        ShopBallData entry;
        entry.InitId(c.id);
        entry.watchAdTimes = c.watched;
        EXPECT_EQ(entry.CheckCanUnlock(&records), c.can) << c.id << " " << c.watched;
    }
}

TEST_F(ShopManagerTest, ConfirmingAnUnlockedSkinWritesNothingAndSendsNothing) {
    ShopManager* shop = AddManager<ShopManager>("ShopManager");
    // Drops the save made when the manager was added, so the counts below cover only the
    // confirmations.
    saves.clear();
    shop->SetBallUnlock("7", true);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_EQ(heard, std::vector<std::string>{"unlock 7"});
    EXPECT_EQ(ReadJson("ShopBallData.json")["shopList"][1]["isUnlock"], true);

    // Skin 7 has just been confirmed and skin 1 is unlocked from first launch, so both calls must
    // leave the two counts at 1.
    shop->SetBallUnlock("7", true);
    shop->SetBallUnlock("1", true);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ShopManagerTest, RedDotOnlyForUnlockableSkinsNotYetConfirmed) {
    PlayerManager* records = AddManager<PlayerManager>("PlayerManager");
    ShopManager* shop = AddManager<ShopManager>("ShopManager");
    EXPECT_FALSE(shop->HasSkinUnlock());  // skin "1" can be unlocked, but it is confirmed
    // A score of 300 meets the condition of skin 7 only; skin 5 still lacks its level and its ads.
    records->RecordHighScore(300, 0, 0, 0.0f);
    EXPECT_TRUE(shop->HasSkinUnlock());
    shop->SetBallUnlock("7", true);
    EXPECT_FALSE(shop->HasSkinUnlock());
}

TEST_F(ShopManagerTest, UnknownIdGetsAStableEntrySavedWithTheNextSave) {
    eng::TestLogSink log;
    ShopManager* shop = AddManager<ShopManager>("ShopManager");
    ShopBallData& stray = shop->GetShopBallData("42");
    ShopBallData& first = shop->GetShopBallData("1");
    EXPECT_EQ(stray.id, "42");
    EXPECT_FALSE(stray.isUnlock);
    EXPECT_FALSE(stray.CheckCanUnlock());
    EXPECT_FALSE(stray.CheckCanUnlock());
    EXPECT_EQ(log.lines().size(), 2u);  // no row: logged at every evaluation
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "不存在当前球的配置"));

    // Cells keep their entries while later cells create more.
    for (int i = 0; i < 200; ++i) shop->GetShopBallData("new" + std::to_string(i));
    // Compares addresses, not contents: callers hold on to these references, so adding 200 entries
    // must not move the earlier ones.
    EXPECT_EQ(&shop->GetShopBallData("42"), &stray);
    EXPECT_EQ(&shop->GetShopBallData("1"), &first);
    EXPECT_EQ(first.id, "1");

    shop->SetBallUnlock("7", true);
    const Json list = ReadJson("ShopBallData.json")["shopList"];
    // Three table rows, the stray "42" and the 200 new ids make 204. None of the lookups has to
    // save by itself; confirming skin 7 writes them all.
    ASSERT_EQ(list.size(), 204u);
    EXPECT_EQ(list[3]["id"], "42");
}

TEST_F(ShopManagerTest, RowsAddedAfterTheFileExistComeInAtTheirFirstLookup) {
    WriteRaw("ShopBallData.json", R"({"shopList":[{"id":"1","isUnlock":true,"watchAdTimes":0},)"
                                  R"({"id":"gone","isUnlock":true,"watchAdTimes":1},)"
                                  R"({"id":"7","isUnlock":false,"watchAdTimes":1}]})");
    ShopManager* shop = AddManager<ShopManager>("ShopManager");
    // The table has a row for skin 5 and the file doesn't, yet loading adds nothing. The entry
    // appears only when AddWatchAdTimes looks it up, at the end of the list.
    EXPECT_EQ(ReadJson("ShopBallData.json")["shopList"].size(), 3u);  // written again, unmerged
    EXPECT_EQ(shop->GetShopBallData("7").watchAdTimes, 1);
    shop->AddWatchAdTimes("5");
    const Json list = ReadJson("ShopBallData.json")["shopList"];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]["id"], "gone");  // entries without a row stay
    EXPECT_EQ(list[3]["id"], "5");
}

TEST_F(ShopManagerTest, WatchedAdsStopAtTheirLimitInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    WriteRaw("ShopBallData.json", R"({"shopList":[{"id":"1","isUnlock":true,"watchAdTimes":0},)"
                                  R"({"id":"7","isUnlock":false,"watchAdTimes":)" +
                                      std::to_string(kMax) + "}]}");
    ShopManager* shop = AddManager<ShopManager>("ShopManager");
    // One more than kMax would overflow a signed 32-bit integer, so the count has to stay at kMax
    // in memory and in the file.
    shop->AddWatchAdTimes("7");
    EXPECT_EQ(shop->GetShopBallData("7").watchAdTimes, kMax);
    EXPECT_EQ(ReadJson("ShopBallData.json")["shopList"][1]["watchAdTimes"], kMax);
}

TEST_F(ShopManagerTest, DamagedEntriesAreRepairedWithOneWarningAndSkinOneIsAlwaysUnlocked) {
    const struct {
        const char* what;
        const char* file;
        const char* warning;  // null: none
        int32_t skin7Ads;
    } cases[] = {
        {"entry of skin 1 without isUnlock", R"({"shopList":[{"id":"1"},{"id":"7"}]})",
         "save file ShopBallData.json: skin 1 is always unlocked", 0},
        {"skin 1 locked and negative ads",
         R"({"shopList":[{"id":"1","isUnlock":false},{"id":"7","watchAdTimes":-4}]})",
         "save file ShopBallData.json: skin 1 is always unlocked; negative watchAdTimes of skin 7 "
         "read as 0",
         0},
        {"sound file", R"({"shopList":[{"id":"1","isUnlock":true},{"id":"7","watchAdTimes":1}]})",
         nullptr, 1},
    };
    // Every round writes its file before adding a manager, and starts the log after the write so
    // that it holds only what loading and the lookups report.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw("ShopBallData.json", c.file);
        eng::TestLogSink log;
        ShopManager* shop = AddManager<ShopManager>("ShopManager");
        EXPECT_TRUE(shop->GetShopBallData("1").isUnlock);
        EXPECT_EQ(shop->GetShopBallData("7").watchAdTimes, c.skin7Ads);
        // The whole log is compared, so two repairs in one file must share a single line, joined
        // by "; ". A missing watchAdTimes reads as 0 without being mentioned.
        if (c.warning)
            EXPECT_EQ(log.lines(),
                      (std::vector<eng::TestLogSink::Line>{{eng::LogLevel::Warning, c.warning}}));
        else
            EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(ReadJson("ShopBallData.json")["shopList"][0]["isUnlock"], true);
        // Removes this round's manager so that the next one loads its own file afresh.
        DestroyManager(shop);
    }
}

}  // namespace
}  // namespace spinhole
