/*
 * Checks how the player's record is kept: which runs raise it, when it is written, and what a
 * damaged or out-of-range file turns into. The fixture tests go through PlayerManager and a real
 * save file, counting writes in the fixture's list of saves. The PlayerDataTest cases call the
 * record's own rules directly, without a file, from tables of starting values and expected
 * results.
 */
#include "game/progress/player_manager.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "tests/game/progress/progress_fixture.h"

namespace spinhole {
namespace {

using PlayerManagerTest = testing::ProgressTest;

TEST_F(PlayerManagerTest, FirstRunEverIsSavedAsTheRecords) {
    PlayerManager* manager = AddManager<PlayerManager>("PlayerManager");
    EXPECT_EQ(manager->playerData().ballId, "1");
    EXPECT_EQ(manager->playerData().maxLevel, 1);
    EXPECT_FALSE(Exists("playerdata.json"));  // loading writes nothing

    manager->RecordHighScore(120, 3, 2, 37.9f);
    EXPECT_EQ(saves, std::vector<std::string>{"playerdata.json"});
    // Compared as raw text, so the order of the fields and the form of the numbers count too. The
    // height 37.9 is stored as 37.0.
    EXPECT_EQ(ReadRaw("playerdata.json"),
              R"({"ballId":"1","maxHeight":37.0,"maxRound":3,"maxLevel":2,"highScore":120,)"
              R"("deadTime":1})");
}

TEST_F(PlayerManagerTest, WorseRunStillCountsAndTheNextSceneLoadsTheSameRecord) {
    PlayerManager* manager = AddManager<PlayerManager>("PlayerManager");
    manager->RecordHighScore(120, 3, 2, 37.9f);
    manager->RecordHighScore(40, 1, 1, 12.0f);
    EXPECT_EQ(saves.size(), 2u);  // rewritten although nothing rose
    // The first manager has to go, so that the values below can come from the file and not from
    // its memory.
    DestroyManager(manager);

    const PlayerData& loaded = AddManager<PlayerManager>("PlayerManager")->playerData();
    EXPECT_EQ(loaded.highScore, 120);
    EXPECT_EQ(loaded.maxRound, 3);
    EXPECT_EQ(loaded.maxLevel, 2);
    EXPECT_EQ(loaded.maxHeight, 37.0f);
    EXPECT_EQ(loaded.deadTime, 2);
}

TEST(PlayerDataTest, RecordRuleIsStrictAndFloorsTheDistance) {
    // One run held against the fixed starting record: rose is the expected return value, maxHeight
    // the expected height afterwards.
    struct Case {
        const char* what;
        int32_t score, round, level;
        float height;
        bool rose;
        float maxHeight;
    };
    // Each case starts from highScore 100, maxRound 4, maxLevel 3, maxHeight 37.
    const Case cases[] = {
        {"equal values change nothing", 100, 4, 3, 37.0f, false, 37.0f},
        {"37.9 floors to the stored 37", 0, 0, 0, 37.9f, false, 37.0f},
        {"38.0 raises it", 0, 0, 0, 38.0f, true, 38.0f},
        {"a higher score alone", 101, 0, 0, 0.0f, true, 37.0f},
        {"a higher level alone", 0, 0, 4, 0.0f, true, 37.0f},
        {"no number is no record", 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), false, 37.0f},
        {"nor is infinity", 0, 0, 0, std::numeric_limits<float>::infinity(), false, 37.0f},
    };
    for (const Case& c : cases) {
        // A new record for each case, so that a raised value does not leak into the next one.
        PlayerData data;
        data.highScore = 100;
        data.maxRound = 4;
        data.maxLevel = 3;
        data.maxHeight = 37.0f;
        EXPECT_EQ(data.RecordHighScore(c.score, c.round, c.level, c.height), c.rose) << c.what;
        EXPECT_EQ(data.maxHeight, c.maxHeight) << c.what;
        // The expected best follows from the case itself: 101 gives 101, while 0 and 100 leave
        // 100.
        EXPECT_EQ(data.highScore, std::max(100, c.score)) << c.what;
        EXPECT_EQ(data.maxLevel, std::max(3, c.level)) << c.what;
    }
}

TEST_F(PlayerManagerTest, SelectingTheSelectedSkinWritesNothing) {
    PlayerManager* manager = AddManager<PlayerManager>("PlayerManager");
    // Skin 1 is what a new record already holds, so this changes nothing and no file appears.
    manager->SelectBallSkin("1");
    EXPECT_TRUE(saves.empty());
    EXPECT_FALSE(Exists("playerdata.json"));

    manager->SelectBallSkin("4");
    manager->SelectBallSkin("4");
    // The first pick of skin 4 is saved; the second finds it already chosen.
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_EQ(ReadJson("playerdata.json")["ballId"], "4");
}

TEST_F(PlayerManagerTest, BadFileIsKeptAsideAndTheNextRunWritesAGoodOne) {
    WriteRaw("playerdata.json", R"({"ballId":"2","highScore":)");  // cut off mid-write
    eng::TestLogSink log;
    PlayerManager* manager = AddManager<PlayerManager>("PlayerManager");
    // The cut-off text is not used in part: the record starts from its defaults.
    EXPECT_EQ(manager->playerData().highScore, 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    // The damaged text is kept byte for byte under the new name, so the good file written below
    // does not destroy it.
    EXPECT_EQ(ReadRaw("playerdata.json.bad"), R"({"ballId":"2","highScore":)");

    manager->RecordHighScore(10, 1, 1, 5.0f);
    EXPECT_EQ(ReadJson("playerdata.json")["highScore"], 10);
}

TEST_F(PlayerManagerTest, CountersStopAtTheirLimitInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Both counters start at 2147483647, where one more step would overflow a signed 32-bit
    // number.
    WriteRaw("playerdata.json", R"({"highScore":)" + std::to_string(kMax) + R"(,"deadTime":)" +
                                    std::to_string(kMax) + "}");
    PlayerManager* manager = AddManager<PlayerManager>("PlayerManager");
    // A score equal to the best is no rise, but the run still counts. With the next call, two
    // ended runs try to push deadTime past its limit.
    manager->RecordHighScore(kMax, 1, 1, 0.0f);
    manager->RecordHighScore(5, 1, 1, 0.0f);
    EXPECT_EQ(manager->playerData().deadTime, kMax);
    EXPECT_EQ(manager->playerData().highScore, kMax);
    EXPECT_EQ(ReadJson("playerdata.json")["deadTime"], kMax);
}

TEST_F(PlayerManagerTest, NegativeCountsLoadAsZeroWithOneWarning) {
    // Two fields are negative and some are absent; the negative ones are replaced one by one,
    // without giving up the whole record.
    WriteRaw("playerdata.json", R"({"ballId":"3","maxRound":4,"highScore":-50,"deadTime":-1})");
    eng::TestLogSink log;
    PlayerManager* manager = AddManager<PlayerManager>("PlayerManager");
    EXPECT_EQ(manager->playerData().highScore, 0);
    EXPECT_EQ(manager->playerData().deadTime, 0);
    EXPECT_EQ(manager->playerData().ballId, "3");  // the rest of the record is kept
    EXPECT_EQ(manager->playerData().maxRound, 4);
    // The full list is compared, so a second line, such as one warning per field, would fail here.
    EXPECT_EQ(log.lines(),
              (std::vector<eng::TestLogSink::Line>{
                  {eng::LogLevel::Warning,
                   "save file playerdata.json: negative highScore, deadTime read as 0"}}));
    manager->RecordHighScore(10, 1, 1, 0.0f);
    EXPECT_EQ(manager->playerData().highScore, 10) << "a negative best no longer stands in the way";
}

// Folding in a record another copy saved. Each case: this copy's base (what it last read or
// wrote) and live record, the record on disk, and what the live record becomes.
TEST(PlayerDataTest, MergingWithAnotherCopysSaveKeepsBestsAndCountsEveryRun) {
    struct Case {
        const char* what;
        PlayerData base, live, disk, merged;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Takes the score second and the height fifth, while PlayerData is filled in its own order:
    // skin, height, round, level, score, runs. Change the two together, as swapped numbers could
    // still compile.
    auto record = [](const char* skin, int32_t score, int32_t round, int32_t level, float height,
                     int32_t runs) { return PlayerData{skin, height, round, level, score, runs}; };
    // The expected run counts are the disk's count plus the runs this copy added since its base: 6
    // + (6 - 5) = 7 in the first case and 12 + (13 - 10) = 15 in the second. With -4 on disk it is
    // 0 + (3 - 2) = 1, and in the last case kMax - 2 + 5 stops at kMax. A skin counts as chosen by
    // this copy when live differs from base: 3 against 1 beats the disk's 2.
    const Case cases[] = {
        {"each best from whichever copy holds it", record("1", 100, 4, 2, 30, 5),
         record("1", 900, 4, 2, 30, 6), record("1", 100, 9, 3, 41, 6),
         record("1", 900, 9, 3, 41, 7)},
        {"runs of both copies since the base", record("1", 0, 0, 1, 0, 10),
         record("1", 0, 0, 1, 0, 13), record("1", 0, 0, 1, 0, 12), record("1", 0, 0, 1, 0, 15)},
        {"the skin this copy chose wins", record("1", 0, 0, 1, 0, 0), record("3", 0, 0, 1, 0, 0),
         record("2", 0, 0, 1, 0, 0), record("3", 0, 0, 1, 0, 0)},
        {"else the skin the other copy chose", record("1", 0, 0, 1, 0, 0),
         record("1", 0, 0, 1, 0, 0), record("2", 0, 0, 1, 0, 0), record("2", 0, 0, 1, 0, 0)},
        {"a negative count on disk reads as 0", record("1", 50, 0, 1, 0, 2),
         record("1", 50, 0, 1, 0, 3), record("1", -7, 0, 1, 0, -4), record("1", 50, 0, 1, 0, 1)},
        {"ended runs stop at their limit", record("1", 0, 0, 1, 0, 0), record("1", 0, 0, 1, 0, 5),
         record("1", 0, 0, 1, 0, kMax - 2), record("1", 0, 0, 1, 0, kMax)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // MergeSaved changes the record it is called on, so it works on a copy of the constant
        // case.
        PlayerData live = c.live;
        // The disk record comes first and the base second; exchanged, the runs would be counted
        // from the wrong start.
        live.MergeSaved(c.disk, c.base);
        EXPECT_EQ(live.ballId, c.merged.ballId);
        EXPECT_EQ(live.highScore, c.merged.highScore);
        EXPECT_EQ(live.maxRound, c.merged.maxRound);
        EXPECT_EQ(live.maxLevel, c.merged.maxLevel);
        EXPECT_EQ(live.maxHeight, c.merged.maxHeight);
        EXPECT_EQ(live.deadTime, c.merged.deadTime);
    }
}

}  // namespace
}  // namespace spinhole
