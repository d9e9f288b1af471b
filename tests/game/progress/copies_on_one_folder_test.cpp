// Several copies of the game (child processes) on one data folder: no record goes back and
// nothing one copy saved is lost to another's save.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "tests/game/progress/game_copy.h"
#include "tests/support/temp_dir.h"

namespace spinhole {
namespace {

using testing::GameCopy;
using testing_support::TempDir;

Json ReadSaved(const TempDir& dir, const std::string& name) {
    return Json::parse(eng::ReadTextFile(dir.file(name)).value_or(""), nullptr, false);
}

int WatchedOnDisk(const Json& shop, const std::string& id) {
    for (const Json& entry : shop["shopList"])
        if (entry["id"] == id) return entry["watchAdTimes"].get<int>();
    return -1;
}

bool UnlockedOnDisk(const Json& shop, const std::string& id) {
    for (const Json& entry : shop["shopList"])
        if (entry["id"] == id) return entry["isUnlock"].get<bool>();
    return false;
}

// Two copies load the same records, then save in turn: each save folds in the other's.
TEST(CopiesOnOneFolder, InterleavedSavesKeepTheBestOfBothAndEveryCount) {
    TempDir dir("spinhole-copies-interleaved");
    GameCopy a(dir.path.string()), b(dir.path.string());
    a.Do("load");
    a.Do("run 500 4 2 30");
    b.Do("load");  // both now know the best of 500

    a.Do("run 900 6 3 41.5");
    const Json bAfterWorseRun = b.Do("run 300 2 1 10");
    // B's worse run must not write A's 900 over; B's live record takes the merged values.
    EXPECT_EQ(bAfterWorseRun["player"]["highScore"], 900);
    EXPECT_EQ(bAfterWorseRun["player"]["maxHeight"], 41.0);

    a.Do("skin 2");
    b.Do("ad 2");  // B has not chosen a skin since it read the file: A's choice stays
    a.Do("ads 2 2");
    b.Do("unlock 3");
    a.Do("unlock 2");
    b.Do("skin 3");  // the last change wins
    const Json last = a.Do("run 100 1 1 0");

    const Json player = ReadSaved(dir, "playerdata.json");
    EXPECT_EQ(player["highScore"], 900);
    EXPECT_EQ(player["maxRound"], 6);
    EXPECT_EQ(player["maxLevel"], 3);
    EXPECT_EQ(player["maxHeight"], 41.0);
    EXPECT_EQ(player["deadTime"], 4);  // every ended run of both copies, once
    EXPECT_EQ(player["ballId"], "3");
    EXPECT_EQ(last["player"], player);

    const Json shop = ReadSaved(dir, "ShopBallData.json");
    EXPECT_EQ(WatchedOnDisk(shop, "2"), 3);
    EXPECT_TRUE(UnlockedOnDisk(shop, "2"));
    EXPECT_TRUE(UnlockedOnDisk(shop, "3"));
    EXPECT_EQ(last["ads"]["2"], 3);
    EXPECT_EQ(last["unlocked"], Json::parse(R"(["1","2","3"])"));
}

// Copies running side by side, each saving as fast as it can: the lock keeps every save's
// read-merge-write whole, so the file ends with the best of all and every run counted.
TEST(CopiesOnOneFolder, CopiesSavingTogetherLoseNothing) {
    for (const int copies : {2, 3}) {
        SCOPED_TRACE(std::to_string(copies) + " copies");
        TempDir dir("spinhole-copies-together");
        std::vector<std::unique_ptr<GameCopy>> game;
        for (int i = 0; i < copies; ++i) {
            game.push_back(std::make_unique<GameCopy>(dir.path.string()));
            game.back()->Do("load");
        }
        constexpr int kRuns = 40, kAds = 15;
        int best = 0;
        for (int i = 0; i < copies; ++i) {
            // The first copy holds the best score, the last copies end with worse runs.
            const int base = (copies - i) * 1000;
            best = std::max(best, base + kRuns - 1);
            game[i]->Send("runs " + std::to_string(kRuns) + " " + std::to_string(base));
        }
        for (auto& copy : game) copy->Answer();
        for (auto& copy : game) copy->Send("ads " + std::to_string(kAds) + " 3");
        for (auto& copy : game) copy->Answer();

        const Json player = ReadSaved(dir, "playerdata.json");
        EXPECT_EQ(player["highScore"], best);
        EXPECT_EQ(player["deadTime"], copies * kRuns);
        EXPECT_EQ(WatchedOnDisk(ReadSaved(dir, "ShopBallData.json"), "3"), copies * kAds);
    }
}

// Copies starting together on a damaged file: it is set aside once, whole, and no copy sets
// aside the good file another one has written since.
TEST(CopiesOnOneFolder, ABadFileIsSetAsideOnceWhenCopiesStartTogether) {
    TempDir dir("spinhole-copies-bad-file");
    ASSERT_TRUE(eng::WriteTextFileAtomic(dir.file("playerdata.json"), "{\"highScore\": 7"));
    std::vector<std::unique_ptr<GameCopy>> game;
    for (int i = 0; i < 3; ++i) game.push_back(std::make_unique<GameCopy>(dir.path.string()));
    for (int i = 0; i < 3; ++i) game[i]->Send("load");
    for (auto& copy : game) copy->Answer();
    game[0]->Send("run 1575 3 2 20");
    game[1]->Send("run 600 2 1 10");
    game[2]->Send("run 870 2 1 10");
    for (auto& copy : game) copy->Answer();
    for (auto& copy : game) copy->Send("runs 5 1");
    for (auto& copy : game) copy->Answer();

    const Json player = ReadSaved(dir, "playerdata.json");
    EXPECT_EQ(player["highScore"], 1575);
    EXPECT_EQ(player["deadTime"], 18);
    const auto names = testing_support::EntryNames(dir.path);
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.find(".bad") != n.npos; }),
              1);
    EXPECT_EQ(eng::ReadTextFile(dir.file("playerdata.json.bad")), "{\"highScore\": 7");
}

}  // namespace
}  // namespace spinhole
