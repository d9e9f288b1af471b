// Several engines in one process, one per thread: eight kept runs re-simulated at once end
// with the scores and the traces (byte for byte) they give when checked one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/sim/replay_check.h"
#include "apps/sim/simulator.h"
#include "game/replay/replay_store.h"
#include "tests/support/temp_dir.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

constexpr size_t kRuns = 8;

struct Check {
    ReplayCheckResult result;
    std::string trace;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line where two traces part, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    for (std::string l, r;;) {
        const bool more = static_cast<bool>(std::getline(left, l));
        if (!std::getline(right, r) || !more || l != r) return l + "\n  against\n" + r;
    }
}

Check CheckWithTrace(const replay::Replay& replay, const fs::path& traceFile) {
    Check check;
    check.result = CheckReplay(replay, {}, traceFile.string());
    check.trace = ReadAll(traceFile);
    return check;
}

// The last run of a short session of the weak bot from the main menu, one seed per run.
replay::Replay RecordRun(const fs::path& folder, uint64_t seed) {
    SimOptions options;
    options.seed = seed;
    options.seconds = 120;
    options.autoplay = true;
    options.weakBot = true;
    options.scene = "Start";
    options.dataDir = folder.string();
    Simulator(options).Run();
    std::string problem;
    auto replay = replay::LoadReplayFromPath((folder / replay::kLastReplay).string(), problem);
    EXPECT_TRUE(replay.has_value()) << "seed " << seed << ": " << problem;
    return replay.value_or(replay::Replay{});
}

TEST(ThreadedReplays, EightEnginesOnEightThreadsEndAsOneByOne) {
    const TempDir temp("spinhole_threaded_replays");
    std::vector<replay::Replay> replays;
    for (size_t i = 0; i < kRuns; ++i)
        replays.push_back(RecordRun(temp.path / ("data" + std::to_string(i)), 21 + i));

    std::array<Check, kRuns> alone;
    for (size_t i = 0; i < kRuns; ++i)
        alone[i] = CheckWithTrace(replays[i], temp.path / ("alone" + std::to_string(i)));

    std::array<Check, kRuns> together;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kRuns; ++i)
        threads.emplace_back([&, i] {
            together[i] = CheckWithTrace(replays[i], temp.path / ("together" + std::to_string(i)));
        });
    for (std::thread& thread : threads) thread.join();

    std::vector<int> scores;
    for (size_t i = 0; i < kRuns; ++i) {
        SCOPED_TRACE("replay " + std::to_string(i));
        EXPECT_TRUE(alone[i].result.matches) << alone[i].result.problem;
        EXPECT_TRUE(together[i].result.matches) << together[i].result.problem;
        EXPECT_EQ(together[i].result.reached, alone[i].result.reached);
        EXPECT_GT(alone[i].trace.size(), 1000u) << "a trace with the run in it";
        EXPECT_TRUE(together[i].trace == alone[i].trace)
            << "the traces differ from: " << FirstDifference(alone[i].trace, together[i].trace);
        scores.push_back(alone[i].result.reached.score);
    }
    // Eight different runs: an engine that read another's state would not end as its own.
    std::sort(scores.begin(), scores.end());
    EXPECT_GT(std::unique(scores.begin(), scores.end()) - scores.begin(), 4) << "distinct ends";
}

}  // namespace
}  // namespace spinhole::sim
