// Two runs in a row through the simulator: the records keep the best of both, and the music
// turns to the high-score track once a run passes 300 points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/files.h"
#include "game/gameplay/game_control.h"
#include "tests/apps/passed_tutorial.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

TEST(ProgressScenario, TwoRunsKeepTheBestOfBothAndTheMusicFollowsTheScore) {
    const fs::path dir =
        fs::temp_directory_path() / ("spinhole-two-runs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SimOptions o;
    o.seed = 4;
    o.autoplay = true;
    o.weakBot = true;  // short runs: this one loses soon
    o.dataDir = (dir / "data").string();
    o.traceFile = (dir / "trace.jsonl").string();
    fs::create_directories(dir);
    WritePassedTutorial(o.dataDir);  // these runs are about the records

    Simulator sim(o);
    sim.Begin();
    int scores[2] = {0, 0}, rounds[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        // Play until this run ends (the bot loses sooner or later), then restart.
        for (int frame = 0; frame < 120 * 600; ++frame) {
            sim.Step();
            if (GameControl::HasInstance() &&
                GameControl::instance()->gameData().gameState == GameState::End)
                break;
        }
        ASSERT_EQ(GameControl::instance()->gameData().gameState, GameState::End) << "run " << run;
        scores[run] = GameControl::instance()->gameData().score;
        rounds[run] = GameControl::instance()->gameData().round;
        if (run == 0) {
            GameControl::instance()->RestartGame();
            for (int i = 0; i < 5; ++i) sim.Step();  // the reload completes on a later frame
        }
    }
    sim.Finish();

    auto text = eng::ReadTextFile((dir / "data" / "playerdata.json").string());
    ASSERT_TRUE(text.has_value());
    auto records = nlohmann::json::parse(*text);
    EXPECT_EQ(records["highScore"], std::max(scores[0], scores[1]));
    EXPECT_EQ(records["maxRound"], std::max(rounds[0], rounds[1]));
    EXPECT_EQ(records["deadTime"], 2);

    // The sound lines of the trace: the normal track at each start, the high-score track
    // once a run passes 300.
    std::vector<std::string> music;
    std::ifstream in(o.traceFile);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "sound" && j["op"] == "music") music.push_back(j["path"]);
    }
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.front(), "Music/BG2");
    ASSERT_GE(std::max(scores[0], scores[1]), 300) << "this seed passes 300 in one of its runs";
    EXPECT_NE(std::find(music.begin(), music.end(), "Music/BG"), music.end());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace spinhole::sim
