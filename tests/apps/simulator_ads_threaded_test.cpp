// The continue offer end to end in the simulator, with the ad stand-ins' real threads: the
// autoplay bot asks for a video when the offer opens; a watched video continues the run
// (which is then recorded twice), a failed one leaves the offer to be declined. The trace
// keeps its "ad" lines and stays the same byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/files.h"
#include "game/progress/player_manager.h"
#include "game/screens/ui_manager.h"
#include "tests/apps/passed_tutorial.h"
#include "tests/support/temp_dir.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

// Plays whole runs in the simulator with chosen ad outcomes and checks what the trace and the
// player data say afterwards. PlayToGameOver turns the flags into options, steps the simulator
// until the game-over screen opens, takes the death count from the live PlayerManager, then
// finishes the run and parses the trace file. Screens and AdLines cut that trace down to what a
// test compares. The last test runs no simulator and checks only how the ad flags are parsed.
struct Outcome {
    std::vector<nlohmann::json> trace;
    int deadTime = 0;
};

// Plays from the start of a run until the first game-over screen (at most 10 minutes), in a
// fresh data folder where the tutorial has been passed.
Outcome PlayToGameOver(const std::vector<std::string>& adsFlags, const std::string& traceFile) {
    // The folder is named after the trace file, so two runs in one test directory, trace.jsonl and
    // again.jsonl, share no save data; otherwise the second would start from the first one's
    // records.
    const std::string dataDir = traceFile + ".data";
    fs::remove_all(dataDir);
    WritePassedTutorial(dataDir);
    SimOptions options;
    std::string error;
    std::vector<std::string> args = adsFlags;
    args.insert(args.end(),
                {"--seed", "11", "--autoplay=weak", "--trace", traceFile, "--data-dir", dataDir});
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(ParseSimArguments(args, options, error)) << error;
    Simulator simulator(options);
    simulator.Begin();
    // The 10 minutes are 72000 steps, 120 to the second. A run that never reaches the game-over
    // screen leaves the loop without an error here; the callers notice it by the missing
    // UIGameOver in Screens.
    for (int frame = 0; frame < 72000; ++frame) {
        simulator.Step();
        if (UIManager::HasInstance() && UIManager::instance()->GetOpenUI("UIGameOver")) break;
    }
    Outcome out;
    if (PlayerManager::HasInstance())
        out.deadTime = PlayerManager::instance()->playerData().deadTime;
    // The simulator is still in scope when the file is read below, so it is Finish, not the
    // destructor, that has to complete the trace.
    simulator.Finish();
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);)
        out.trace.push_back(nlohmann::json::parse(line));
    return out;
}

// Screen names in the order they opened, without the game view itself. The order of the conditions
// matters: op and name are looked up only on "ui" lines, since reading a missing key of a const
// json object is undefined.
std::vector<std::string> Screens(const Outcome& out) {
    std::vector<std::string> opened;
    for (const auto& line : out.trace)
        if (line["kind"] == "ui" && line["op"] == "open" && line["name"] != "UIGameView")
            opened.push_back(line["name"]);
    return opened;
}

std::vector<nlohmann::json> AdLines(const Outcome& out) {
    std::vector<nlohmann::json> lines;
    for (const auto& line : out.trace)
        if (line["kind"] == "ad") lines.push_back(line);
    return lines;
}

TEST(SimulatorAdsThreaded, AWatchedVideoContinuesTheRunWhichIsThenRecordedTwice) {
    TempDir dir("spinhole-sim-ads-success");
    Outcome out = PlayToGameOver({"--ads", "success"}, dir.file("trace.jsonl"));
    // The offer opens first, the watched video leads to UIRelifeTime, and the second death goes
    // straight to UIGameOver with no second offer.
    EXPECT_EQ(Screens(out),
              (std::vector<std::string>{"UIResurrection", "UIRelifeTime", "UIGameOver"}));
    EXPECT_EQ(out.deadTime, 2);
    const auto ads = AdLines(out);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(ads.empty());
    const nlohmann::json& last = ads.back();
    EXPECT_EQ(last["op"], "answer");
    EXPECT_EQ(last["network"], "CSJAds");
    EXPECT_EQ(last["ok"], true);
    EXPECT_EQ(last["code"], 0);
    // The show line comes somewhere before the answer, so all the ad lines are searched rather
    // than one fixed position.
    bool shown = false;
    for (const auto& line : ads) shown = shown || line["op"] == "show";
    EXPECT_TRUE(shown);

    // Real threads answered, and still the same trace byte for byte.
    Outcome again = PlayToGameOver({"--ads", "success"}, dir.file("again.jsonl"));
    // The first file is known to have content, as the ad lines above were parsed from it, so the
    // comparison cannot pass on two empty traces.
    EXPECT_EQ(eng::ReadTextFile(dir.file("trace.jsonl")),
              eng::ReadTextFile(dir.file("again.jsonl")));
}

TEST(SimulatorAdsThreaded, AFailedVideoLeavesTheOfferWhichTheBotThenDeclines) {
    // The flags choose the failure and code is what the last ad line must then carry: 0 for a
    // plain failure, 20001 for a load error given that number. flags[1] also labels the messages,
    // to tell which case broke.
    struct Case {
        std::vector<std::string> flags;
        int code;
    };
    // The second case changes network A alone and leaves B at its default of success, yet the last
    // ad line must still be a failure with A's code.
    for (const Case& c :
         {Case{{"--ads", "fail"}, 0}, Case{{"--ads-a", "load-error:20001"}, 20001}}) {
        TempDir dir("spinhole-sim-ads-fail");
        Outcome out = PlayToGameOver(c.flags, dir.file("trace.jsonl"));
        EXPECT_EQ(Screens(out), (std::vector<std::string>{"UIResurrection", "UIGameOver"}))
            << c.flags[1];
        // One death is recorded instead of two, since the run was never continued.
        EXPECT_EQ(out.deadTime, 1) << c.flags[1];
        bool failedLogged = false;
        for (const auto& line : out.trace)
            failedLogged =
                failedLogged || (line["kind"] == "log" && line["text"] == "观看广告失败");
        EXPECT_TRUE(failedLogged) << c.flags[1];
        const auto ads = AdLines(out);
        ASSERT_FALSE(ads.empty());
        EXPECT_EQ(ads.back()["ok"], false);
        EXPECT_EQ(ads.back()["code"], c.code);
    }
}

// With no flags both networks succeed. --ads sets both, while --ads-a and --ads-b set one: "--ads
// fail --ads-b load-error:7" leaves A at Fail and gives B LoadError with code 7.
TEST(SimulatorOptions, AdsFlagsSetOneOrBothNetworks) {
    struct Case {
        std::vector<std::string> args;
        sdk::VideoOutcome a;
        sdk::VideoOutcome b;
        int codeB;
    };
    using V = sdk::VideoOutcome;
    for (const Case& c :
         {Case{{}, V::Success, V::Success, 0},
          Case{{"--ads", "close-early"}, V::CloseEarly, V::CloseEarly, 0},
          Case{{"--ads", "fail", "--ads-b", "load-error:7"}, V::Fail, V::LoadError, 7},
          Case{{"--ads-a", "fail"}, V::Fail, V::Success, 0}}) {
        SimOptions o;
        std::string error;
        ASSERT_TRUE(ParseSimArguments(c.args, o, error)) << error;
        EXPECT_EQ(o.adsA.outcome, c.a);
        EXPECT_EQ(o.adsB.outcome, c.b);
        EXPECT_EQ(o.adsB.loadErrorCode, c.codeB);
    }
    // The two timing flags have no form for a single network here, so one value must reach both. A
    // latency of 0 is accepted, but a video length of 0 is refused below.
    SimOptions timed;
    std::string timedError;
    ASSERT_TRUE(ParseSimArguments({"--ads-latency", "0", "--ads-video", "30"}, timed, timedError));
    EXPECT_EQ(timed.adsA.loadFrames, 0);
    EXPECT_EQ(timed.adsB.loadFrames, 0);
    EXPECT_EQ(timed.adsB.videoFrames, 30);
    // Covers an unknown outcome, a load error without its number, values below the allowed range,
    // a number with trailing characters and a flag with no value.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--ads", "maybe"},
                                                {"--ads-a", "load-error:"},
                                                {"--ads-video", "0"},
                                                {"--ads-latency", "-1"},
                                                {"--ads-b", "load-error:12x"},
                                                {"--ads"}}) {
        // Fresh for each case, so the error text checked below can only come from this parse.
        SimOptions o;
        std::string error;
        EXPECT_FALSE(ParseSimArguments(bad, o, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace spinhole::sim
