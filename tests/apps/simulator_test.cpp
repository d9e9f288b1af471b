// Whole runs through the headless simulator, read back from its trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "apps/sim/input_script.h"
#include "apps/sim/simulator.h"
#include "engine/core/files.h"
#include "game/gameplay/game_control.h"
#include "tests/apps/passed_tutorial.h"
#include "tests/support/temp_dir.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

// Each trace line is one JSON value, and parse throws on a blank or broken line, which fails the
// calling test. A file that can't be opened gives an empty vector, so check for content before
// calling front() or back().
std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Matches keep the trace's order, so front() is the earliest event of that type. The lines are
// const here, and nlohmann's const operator[] needs the key to exist: "type" is looked up only
// once "kind" has matched, so other kinds of line may lack it.
std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace,
                                   const std::string& type) {
    std::vector<nlohmann::json> out;
    for (auto& line : trace)
        if (line["kind"] == "event" && line["type"] == type) out.push_back(line);
    return out;
}

TEST(SimulatorOptions, ParseTheDocumentedFlagsAndRefuseBadOnes) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimArguments(
        {"--seed", "7", "--seconds", "12.5", "--dt", "0.01", "--autoplay", "--trace", "t.jsonl",
         "--input", "in.txt", "--data-dir", "d", "--lang", "en", "--timing-from", "300"},
        o, error));
    EXPECT_EQ(o.seed, 7u);
    EXPECT_DOUBLE_EQ(o.seconds, 12.5);
    EXPECT_FLOAT_EQ(o.dt, 0.01f);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.lang, "en");
    EXPECT_TRUE(o.timing) << "--timing-from times the steps too";
    EXPECT_DOUBLE_EQ(o.timingFrom, 300.0);
    for (std::vector<std::string> bad : {std::vector<std::string>{"--seed", "x"},
                                         {"--seconds"},
                                         {"--dt", "0"},
                                         {"--dt", "-1"},
                                         {"--lang", "../x"},
                                         {"--timing-from", "-1"},
                                         {"--timing-from", "inf"},
                                         {"--frobnicate"}}) {
        // Fresh options for each case, so a value set while parsing one bad list can't reach the
        // next.
        SimOptions other;
        EXPECT_FALSE(ParseSimArguments(bad, other, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

// Values that could never make a sane run exit with status 2 before anything runs; the
// binary is run so that a hang would show as a timeout rather than pass.
TEST(SimulatorOptions, ValuesThatCannotMakeARunExitWithStatusTwo) {
    TempDir dir("spinhole-sim-bad-options");
    const std::string spinhole = SPINHOLE_BINARY;
    // The last two cases differ: one path doesn't exist, the other exists but is a folder, not a
    // script.
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seconds", "1e300"},
        {"--seconds", "1e12"},
        {"--seconds", "-1"},
        {"--dt", "1e-9"},
        {"--dt", "1e-30"},
        {"--dt", "nan"},
        {"--scene", "Nope"},
        {"--input", dir.file("missing.txt")},
        {"--input", dir.path.string()},
    };
    for (const auto& args : cases) {
        // The data folder goes first and lies in the temporary directory. Each argument is then
        // put in single quotes for the shell, so a new case must not contain a single quote
        // itself.
        std::string command = spinhole + " sim --data-dir " + dir.file("data");
        for (const auto& a : args) command += " '" + a + "'";
        SCOPED_TRACE(command);
        // std::system returns a wait status, not the exit code. WEXITSTATUS means something only
        // after a normal exit, hence the ASSERT before it.
        const int status = std::system((command + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

TEST(SimulatorOptions, ARunIsCappedAtOneSimulatedDayOfSteps) {
    // The cap counts steps, not seconds: 86400 s at 120 steps a second is about 10,368,000 steps,
    // and two days at 60 a second come to the same number and pass. One second more at 120 adds
    // 120 steps and is refused.
    const struct {
        double seconds;
        float dt;
        bool ok;
        uint64_t frames;
    } cases[] = {
        {60.0, 1.0f / 120, true, 7200},
        {0.0, 1.0f / 120, true, 0},
        {86400.0, 1.0f / 120, true, kMaxSimFrames - 1},  // 1/120 as a float is a bit long
        {86400.0 * 2, 1.0f / 60, true, kMaxSimFrames - 1},
        {86401.0, 1.0f / 120, false, 0},
        {1e300, 1.0f / 120, false, 0},
        {60.0, 1e-30f, false, 0},
        {std::nan(""), 1.0f / 120, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.dt));
        uint64_t frames = 0;
        EXPECT_EQ(SimFrameCount(c.seconds, c.dt, frames), c.ok);
        // A refused case has no count to compare; the 0 in its row is only a filler.
        if (c.ok) {
            EXPECT_EQ(frames, c.frames);
        }
    }
}

TEST(InputScriptTest, TouchesAndPressesWithBadLinesReported) {
    InputScript s = ParseInputScript(
        "# a comment\n"
        "touch 1 2.5\n"
        "\n"
        "press UIMain.OnBtnPlayClick 0.5\r\n"
        "touch 3 1\n"
        "press NoDot 4\n"
        "jump 1\n");
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_DOUBLE_EQ(s.touches[0].end, 2.5);
    ASSERT_EQ(s.presses.size(), 1u);
    EXPECT_EQ(s.presses[0].screen, "UIMain");
    EXPECT_EQ(s.presses[0].handler, "OnBtnPlayClick");
    ASSERT_EQ(s.errors.size(), 3u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(s.errors[0].rfind("line 5:", 0), 0u);
}

TEST(SimulatorRun, SameSeedAndInputGiveTheSameTraceByteForByte) {
    TempDir dir("spinhole-sim-determinism");
    { std::ofstream(dir.file("input.txt")) << "touch 0.5 3\ntouch 4 9\n"; }
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        SimOptions o;
        o.seed = 42;
        o.seconds = 20;
        o.inputFile = dir.file("input.txt");
        o.traceFile = dir.file("trace" + std::to_string(i) + ".jsonl");
        // The temporary Simulator is destroyed at the end of this statement, before the trace is
        // read.
        Simulator(o).Run();
        traces[i] = eng::ReadTextFile(o.traceFile).value_or("");
    }
    // An unreadable trace becomes "", and two of those would compare equal; the size check rules
    // that out.
    EXPECT_GT(traces[0].size(), 1000u);
    EXPECT_EQ(traces[0], traces[1]);

    // Script and length match the runs above, so only the seed can account for a different trace.
    SimOptions other;
    other.seed = 43;
    other.seconds = 20;
    other.inputFile = dir.file("input.txt");
    other.traceFile = dir.file("other.jsonl");
    Simulator(other).Run();
    EXPECT_NE(eng::ReadTextFile(other.traceFile).value_or(""), traces[0]) << "the seed matters";
}

TEST(SimulatorRun, WithoutTouchingTheBallFallsIntoTheCentreAndTheRunEnds) {
    TempDir dir("spinhole-sim-fall");
    SimOptions o;
    o.seconds = 40;
    o.dataDir = dir.file("data");
    WritePassedTutorial(o.dataDir);
    o.traceFile = dir.file("trace.jsonl");
    SimResult r = Simulator(o).Run();
    auto trace = ReadTrace(o.traceFile);
    // Besides counting the start, this stops the test on an empty trace, where front() and back()
    // below would be undefined.
    ASSERT_EQ(Events(trace, "GameStart").size(), 1u);
    ASSERT_EQ(Events(trace, "GameEnd").size(), 1u) << "the run ends once";
    EXPECT_EQ(trace.front()["kind"], "scene");
    EXPECT_EQ(trace.back()["kind"], "end");
    EXPECT_EQ(trace.back()["score"], r.score);
    EXPECT_EQ(r.round, 1) << "no touch, no turn";
    EXPECT_EQ(r.level, 1);
    EXPECT_FLOAT_EQ(r.maxHeight, 30.0f) << "it only ever fell from where it started";
}

// Only the steps from --timing-from on are timed; a start past the run's end times none.
TEST(SimulatorRun, TimingCountsTheStepsFromItsStartOn) {
    TempDir dir("spinhole-sim-timing");
    // Two seconds make 240 steps, so a start at 1 s leaves 120 to time and one at 5 s leaves none.
    // The three counts differ, which also gives each run its own data folder.
    for (const auto& [from, timed] : {std::pair{0.0, 240u}, {1.0, 120u}, {5.0, 0u}}) {
        SimOptions o;
        o.seconds = 2;
        o.dataDir = dir.file("data-" + std::to_string(timed));
        o.timingFrom = from;
        SimResult r = Simulator(o).Run();
        EXPECT_EQ(r.frames, 240u);
        EXPECT_EQ(r.timedFrames, timed) << "from " << from << " s";
        EXPECT_GE(r.stepMilliseconds, 0.0);
    }
}

TEST(SimulatorRun, TheAutoplayBotLastsSeveralLevels) {
    TempDir dir("spinhole-sim-bot");
    SimOptions o;
    o.dataDir = dir.file("data");
    WritePassedTutorial(o.dataDir);
    o.seed = 4;
    o.seconds = 120;
    o.autoplay = true;
    SimResult r = Simulator(o).Run();
    // A run starts at level 1, so the bot has to survive at least two level changes.
    EXPECT_GE(r.level, 3);
    EXPECT_GT(r.round, 3);
    EXPECT_GT(r.score, 0);
}

TEST(SimulatorRun, ResumingAPauseBringsTheNextLevelAFullPeriodLater) {
    TempDir dir("spinhole-sim-pause");
    SimOptions o;
    o.dataDir = dir.file("data");
    WritePassedTutorial(o.dataDir);  // a tutorial step would resume the run by itself
    o.autoplay = true;
    o.seed = 2;
    o.traceFile = dir.file("trace.jsonl");
    Simulator sim(o);
    sim.Begin();
    // now() may land a hair under t through rounding; the 1e-9 keeps that from costing an extra
    // step.
    auto runUntil = [&](double t) {
        while (sim.now() + 1e-9 < t) sim.Step();
    };
    // The control is reached through its instance, so this must hold after Begin() and before the
    // first use below.
    ASSERT_TRUE(GameControl::HasInstance());
    GameControl::instance()->debugMode = true;  // an invincible ball: only the clock matters here
    runUntil(20.0);
    ASSERT_TRUE(GameControl::instance()->IsInGame());
    // Steps go on during the pause and now() still advances, or the wait until 30 s would never
    // end.
    GameControl::instance()->PauseGame();
    runUntil(30.0);
    GameControl::instance()->ResumeGame();
    runUntil(56.0);
    // The simulator is still in scope, so the trace is finished here by hand before it is read
    // back.
    sim.Finish();
    auto levels = Events(ReadTrace(o.traceFile), "AddLevel");
    ASSERT_FALSE(levels.empty());
    // Resumed at 30 s plus a full 25 s gives 55 s; counting the 20 s already played would give 35
    // s. Taking the first AddLevel also shows that none came before or during the pause. The
    // tolerance is a little over two steps of 1/120 s.
    EXPECT_NEAR(levels.front()["t"].get<double>(), 55.0, 0.02)
        << "25 s after the resume, not 25 s of play";
    EXPECT_EQ(levels.front()["payload"][0], 2);
}

}  // namespace
}  // namespace spinhole::sim
