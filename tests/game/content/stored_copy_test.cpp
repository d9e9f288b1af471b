// A save file another copy of the game stored in the shared storage (the browser's tabs),
// folded into this copy's file and live records against the file as this copy last
// exchanged it.
#include "game/content/stored_copy.h"

#include "engine/core/settings.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "tests/game/progress/progress_fixture.h"

namespace spinhole {
namespace {

using StoredCopyTest = testing::ProgressTest;

constexpr const char* kShopRows =
    "1,经典,M1,T1,I1,0,0,0,FFFFFF,FFFFFF\n"
    "2,烈焰,M2,T2,I2,1,300,5,FF0000,FF0000\n";

std::string PlayerText(int32_t score, int32_t runs, const char* skin = "1") {
    PlayerData record;
    record.highScore = score;
    record.deadTime = runs;
    record.ballId = skin;
    return json_record::RecordToJson(record).dump();
}

TEST_F(StoredCopyTest, TheLiveRecordAndItsFileTakeTheOtherCopysRunsAndBest) {
    PlayerManager* records = AddManager<PlayerManager>("PlayerManager");
    records->RecordHighScore(300, 1, 1, 0);  // both copies had seen this run
    const std::string ancestor = ReadRaw("playerdata.json");
    records->RecordHighScore(200, 1, 1, 0);  // this copy's run since the exchange

    // The other copy ran twice since, one of them better, and chose skin 2.
    ASSERT_TRUE(MergeStoredCopy("playerdata.json", PlayerText(900, 3, "2"), ancestor));
    EXPECT_EQ(records->playerData().highScore, 900);
    EXPECT_EQ(records->playerData().deadTime, 4);
    EXPECT_EQ(records->playerData().ballId, "2");
    EXPECT_EQ(ReadJson("playerdata.json")["highScore"], 900);

    records->RecordHighScore(100, 1, 1, 0);  // and later saves count on from there
    EXPECT_EQ(ReadJson("playerdata.json")["deadTime"], 5);
    EXPECT_EQ(ReadJson("playerdata.json")["highScore"], 900);
}

TEST_F(StoredCopyTest, FilesWithoutALiveOwnerAreMergedOnDisk) {
    WriteRaw("playerdata.json", PlayerText(500, 2));
    ASSERT_TRUE(MergeStoredCopy("playerdata.json", PlayerText(100, 5), ""));
    EXPECT_EQ(ReadJson("playerdata.json")["highScore"], 500);
    EXPECT_EQ(ReadJson("playerdata.json")["deadTime"], 7);  // no common ancestor: all counted

    SetShopTable(kShopRows);
    WriteRaw("ShopBallData.json", R"({"shopList":[{"id":"1","isUnlock":true,"watchAdTimes":0},)"
                                  R"({"id":"2","isUnlock":false,"watchAdTimes":2}]})");
    ASSERT_TRUE(MergeStoredCopy("ShopBallData.json",
                                R"({"shopList":[{"id":"2","isUnlock":true,"watchAdTimes":4}]})",
                                R"({"shopList":[{"id":"2","isUnlock":false,"watchAdTimes":1}]})"));
    const Json shop = ReadJson("ShopBallData.json");
    EXPECT_EQ(shop["shopList"][1]["watchAdTimes"], 5);  // 2 here, 3 there since the ancestor
    EXPECT_EQ(shop["shopList"][1]["isUnlock"], true);

    ASSERT_TRUE(MergeStoredCopy("GuideSaveData.json", R"({"isPass":true})", ""));
    EXPECT_EQ(ReadJson("GuideSaveData.json")["isPass"], true);
    EXPECT_FALSE(MergeStoredCopy("GuideSaveData.json", "{broken", ""));
    EXPECT_FALSE(MergeStoredCopy("replays/best.rpl", "x", ""));
}

TEST_F(StoredCopyTest, SettingsTakeTheKeysTheOtherCopyChanged) {
    eng::Settings& settings = engine.settings();
    settings.SetInt("Music", 1);
    settings.SetInt("Vibration", 1);
    const std::string ancestor = ReadRaw("settings.json");
    settings.SetInt("Language", 2);  // this copy's own change since
    settings.MergeStored(R"({"Music":0,"Vibration":1,"Haptic":3})", ancestor);
    EXPECT_EQ(settings.GetInt("Music", -1), 0);
    EXPECT_EQ(settings.GetInt("Haptic", -1), 3);
    EXPECT_EQ(settings.GetInt("Language", -1), 2);
    const Json file = ReadJson("settings.json");
    EXPECT_EQ(file["Music"], 0);
    EXPECT_EQ(file["Language"], 2);
}

}  // namespace
}  // namespace spinhole
