// The best run's replay follows the best score when copies of the game share a data folder: a
// run that beat the best its copy read at the start never writes over a better one that
// another copy kept since; the replay of the higher score wins, whoever writes last.
#include "game/replay/best_replay.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "game/replay/replay_data.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_writer.h"
#include "tests/support/test_folder.h"

namespace spinhole::replay {
namespace {

std::string RunReplay(int32_t score, uint64_t seed, uint32_t frames = 1200) {
    Replay r;
    r.gameVersion = "test";
    r.seed = seed;
    r.events = {{10, ReplayEventKind::PointerDown, 540, 900, 0, 0, {}}};
    r.outcome = {score, 2, 1, frames};
    return EncodeReplay(r);
}

int32_t ScoreOf(const std::optional<std::string>& bytes) {
    Replay r;
    std::string problem;
    return bytes && DecodeReplay(*bytes, r, problem) ? r.outcome.score : -1;
}

TEST(BestReplay, TheHigherScoreOrTheSameRunsLaterEndTakesThePlace) {
    const std::string damaged = RunReplay(900, 1).substr(0, 20);
    struct Case {
        const char* what;
        std::string candidate;
        std::optional<std::string> current;
        bool replaces;
    };
    const Case cases[] = {
        {"no best yet", RunReplay(300, 1), std::nullopt, true},
        {"a higher score", RunReplay(300, 1), RunReplay(200, 2), true},
        {"a lower score", RunReplay(300, 1), RunReplay(500, 2), false},
        {"the same score of another run", RunReplay(300, 1), RunReplay(300, 2), false},
        {"a continued run's later end", RunReplay(300, 7, 2400), RunReplay(300, 7, 1200), true},
        {"the same run's earlier end", RunReplay(300, 7, 1200), RunReplay(300, 7, 2400), false},
        {"a damaged best", RunReplay(10, 1), damaged, true},
        {"a damaged candidate", damaged, RunReplay(10, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplacesBestReplay(c.candidate, c.current), c.replaces) << c.what;
}

// Writes through ReplayWriter as a run's end does: on a thread with a data folder, at the call
// without one (files in memory, as the browser build's single thread does it).
class BestReplayWrites : public ::testing::TestWithParam<bool> {
protected:
    BestReplayWrites()
        : folder_(GetParam() ? testing_support::FreshTestFolder("spinhole-best-replay")
                             : std::string()),
          engine_(Options(folder_)) {}
    ~BestReplayWrites() override {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    void EndRun(int32_t score, uint64_t seed) {
        writer_.Write(std::vector<std::pair<std::string, std::string>>{
            {std::string(kBestReplay), RunReplay(score, seed)},
            {std::string(kLastReplay), RunReplay(score, seed)}});
        writer_.Wait();
    }
    // Another copy of the game on the same folder keeps its best run.
    void OtherCopyKeeps(int32_t score) {
        ASSERT_TRUE(WriteDataFile(kBestReplay, RunReplay(score, 99)));
    }

    static eng::EngineOptions Options(const std::string& dataDir) {
        eng::EngineOptions options;
        options.dataDir = dataDir;
        return options;
    }

    std::string folder_;
    eng::Engine engine_;
    ReplayWriter writer_;
};

TEST_P(BestReplayWrites, ARunNeverWritesOverTheBetterBestOfAnotherCopy) {
    EndRun(300, 1);
    EXPECT_EQ(ScoreOf(ReadDataFile(kBestReplay)), 300);

    // This copy read 300 as the best when its next run began; another copy kept 500 since.
    OtherCopyKeeps(500);
    EndRun(400, 2);
    EXPECT_EQ(ScoreOf(ReadDataFile(kBestReplay)), 500) << "the higher best stays";
    EXPECT_EQ(ScoreOf(ReadDataFile(kLastReplay)), 400) << "the last run is written as ever";

    EndRun(700, 3);
    EXPECT_EQ(ScoreOf(ReadDataFile(kBestReplay)), 700);
}

TEST_P(BestReplayWrites, ADamagedBestInTheWayIsKeptAsideNotLost) {
    ASSERT_TRUE(WriteDataFile(kBestReplay, "SPRP\x01 not a whole replay"));
    EndRun(50, 1);
    EXPECT_EQ(ScoreOf(ReadDataFile(kBestReplay)), 50);
    EXPECT_EQ(ReadDataFile(std::string(kBestReplay) + ".bad").value_or(""),
              "SPRP\x01 not a whole replay");
}

INSTANTIATE_TEST_SUITE_P(OnDiskAndInMemory, BestReplayWrites, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "OnDisk" : "InMemory"; });

}  // namespace
}  // namespace spinhole::replay
