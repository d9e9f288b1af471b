// Replays through the simulator: every run is recorded, the last and the best are kept (written
// on a thread of their own), and a kept replay re-simulates to the same end; replays of another
// version or other content, and broken files, are refused or kept aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "apps/sim/replay_check.h"
#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/replay/replay_store.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

class ReplayRunsThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("spinhole-replay-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Several runs of the bot from the main menu, one launch.
    void Play(double seconds, uint64_t seed = 4) {
        SimOptions o;
        o.seed = seed;
        o.seconds = seconds;
        o.autoplay = true;
        o.weakBot = true;  // short runs, so that several end
        o.scene = "Start";
        o.dataDir = data().string();
        Simulator(o).Run();
    }
    replay::Replay Kept(std::string_view name) {
        std::string problem;
        auto r = replay::LoadReplayFromPath((data() / name).string(), problem);
        EXPECT_TRUE(r.has_value()) << problem;
        return r.value_or(replay::Replay{});
    }
    fs::path data() const { return dir_ / "data"; }

    fs::path dir_;
};

TEST_F(ReplayRunsThreaded, KeptRunsResimulateToTheirRecordedEnd) {
    Play(240);
    const replay::Replay best = Kept(replay::kBestReplay);
    const replay::Replay last = Kept(replay::kLastReplay);
    ASSERT_GT(best.outcome.frames, 0u);
    EXPECT_GE(best.outcome.score, last.outcome.score);
    EXPECT_NE(best.seed, 0u);
    // The last run comes after others in the same launch: it plays back on its own all the same.
    for (const replay::Replay* r : {&best, &last}) {
        ReplayCheckResult check = CheckReplay(*r);
        EXPECT_TRUE(check.played) << check.problem;
        EXPECT_TRUE(check.matches)
            << "recorded score " << check.recorded.score << ", reached " << check.reached.score;
        EXPECT_EQ(check.reached, check.recorded);
    }
}

TEST_F(ReplayRunsThreaded, AContinuedRunPlaysBackWithItsVideoAnswer) {
    // A seed whose first run earns the continue offer; the video is watched.
    fs::create_directories(data());
    { std::ofstream(data() / "GuideSaveData.json") << R"({"isPass":true})"; }
    SimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimArguments({"--seed", "11", "--autoplay=weak", "--ads", "success",
                                   "--seconds", "300", "--data-dir", data().string()},
                                  o, error))
        << error;
    Simulator(o).Run();
    const replay::Replay best = Kept(replay::kBestReplay);
    const bool answered =
        std::any_of(best.events.begin(), best.events.end(), [](const replay::ReplayEvent& e) {
            return e.kind == replay::ReplayEventKind::VideoAnswer && e.a == 1;
        });
    ASSERT_TRUE(answered) << "the best run was continued after a video";
    ReplayCheckResult check = CheckReplay(best);
    EXPECT_TRUE(check.matches) << "recorded score " << check.recorded.score << ", reached "
                               << check.reached.score;
}

TEST_F(ReplayRunsThreaded, AnotherVersionOrOtherContentIsRefusedNotPlayed) {
    Play(60);
    replay::Replay r = Kept(replay::kLastReplay);
    replay::Replay otherVersion = r;
    otherVersion.gameVersion = "0.0-old";
    ReplayCheckResult check = CheckReplay(otherVersion);
    EXPECT_FALSE(check.played);
    EXPECT_NE(check.problem.find("0.0-old"), std::string::npos) << check.problem;

    replay::Replay otherContent = r;
    otherContent.contentChecksum ^= 1;
    check = CheckReplay(otherContent);
    EXPECT_FALSE(check.played);
    EXPECT_NE(check.problem.find("config"), std::string::npos) << check.problem;
}

TEST_F(ReplayRunsThreaded, ADifferentEndIsReportedAsAMismatch) {
    Play(60);
    replay::Replay r = Kept(replay::kLastReplay);
    r.outcome.score += 1;
    ReplayCheckResult check = CheckReplay(r);
    EXPECT_TRUE(check.played);
    EXPECT_FALSE(check.matches);
}

TEST_F(ReplayRunsThreaded, ATruncatedBestReplayIsKeptAsideAndReplaced) {
    fs::create_directories(data() / "replays");
    {
        std::ofstream out(data() / "replays" / "best.rpl", std::ios::binary);
        out << "SPRP\x01partial";
    }
    Play(60);
    EXPECT_TRUE(fs::exists(data() / "replays" / "best.rpl.bad"));
    EXPECT_GT(Kept(replay::kBestReplay).outcome.frames, 0u) << "a fresh best replay took its place";
}

TEST_F(ReplayRunsThreaded, ADamagedLastReplayIsKeptAsideBeforeItIsWrittenAnew) {
    fs::create_directories(data() / "replays");
    std::ofstream(data() / "replays" / "last.rpl", std::ios::binary) << "SPRP\x01"
                                                                        "damaged";
    Play(60);
    std::ifstream kept(data() / "replays" / "last.rpl.bad", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text,
              "SPRP\x01"
              "damaged");
    EXPECT_GT(Kept(replay::kLastReplay).outcome.frames, 0u);
}

// A replay folder that cannot be made is named as the reason, not a missing temporary file.
TEST_F(ReplayRunsThreaded, AReplayFolderThatCannotBeMadeSaysWhy) {
    fs::create_directories(data());
    std::ofstream(data() / "replays") << "in the way";
    std::vector<std::string> errors;
    const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text) {
        if (level == eng::LogLevel::Error) errors.emplace_back(text);
    });
    Play(60);
    eng::Log::RemoveSink(sink);
    ASSERT_FALSE(errors.empty());
    for (const std::string& e : errors) {
        EXPECT_NE(e.find("its folder could not be made (a file is in the way)"), std::string::npos)
            << e;
        EXPECT_EQ(e.find("No such file"), std::string::npos) << e;
    }
}

// The recorded version is the file's own text: shortened and escaped where it is shown.
TEST_F(ReplayRunsThreaded, AnotherVersionIsShownShortAndEscaped) {
    Play(60);
    const replay::Replay r = Kept(replay::kLastReplay);
    const struct {
        std::string version;
        std::string shown;
    } cases[] = {
        {std::string("0.1\0", 4), "version 0.1\\x00, this is"},
        {std::string(100000, '9'), "... (100000 bytes), this is"},
    };
    for (const auto& c : cases) {
        replay::Replay other = r;
        other.gameVersion = c.version;
        const ReplayCheckResult check = CheckReplay(other);
        EXPECT_FALSE(check.played);
        EXPECT_NE(check.problem.find(c.shown), std::string::npos) << check.problem;
        EXPECT_LT(check.problem.size(), 200u);
    }
}

TEST_F(ReplayRunsThreaded, TheCommandSaysWhetherAReplayMatches) {
    Play(60);
    const std::string file = (data() / replay::kLastReplay).string();
    EXPECT_EQ(RunSimCommand({"--replay", file}), 0);
    // No file to read is a refused command line; a file read and refused is a failed check.
    EXPECT_EQ(RunSimCommand({"--replay", (dir_ / "missing.rpl").string()}), 2);
    const std::string damaged = (dir_ / "damaged.rpl").string();
    ASSERT_TRUE(eng::WriteTextFileAtomic(damaged, "not a replay"));
    EXPECT_EQ(RunSimCommand({"--replay", damaged}), 1);
    EXPECT_EQ(RunSimCommand({"--replay"}), 2);
    EXPECT_EQ(RunSimCommand({"--replay", file, "--seed", "3"}), 2);
    // A well-formed replay claiming 2^32-1 frames is refused at once, not played for hours.
    replay::Replay endless = Kept(replay::kLastReplay);
    endless.outcome.frames = UINT32_MAX;
    const std::string endlessFile = (dir_ / "endless.rpl").string();
    ASSERT_TRUE(eng::WriteTextFileAtomic(endlessFile, replay::EncodeReplay(endless)));
    EXPECT_EQ(RunSimCommand({"--replay", endlessFile}), 1);
}

}  // namespace
}  // namespace spinhole::sim
