// The tutorial through the simulator, as a first-time player meets it: the bot spins for the
// first step and taps through the others; once passed, later runs have no tutorial.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/files.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

// Gives each test a data folder of its own that lasts across several simulator runs, which is what
// lets a later run see the saves of an earlier one. Play runs the bot in that folder and returns
// the trace lines of the wanted kinds, and GuideSteps shortens them to strings such as "start 1"
// that can be compared as a list. The constructor empties the folder and the destructor removes
// it, so nothing passes from one Scenario to the next.
struct Scenario {
    fs::path dir;
    explicit Scenario(const std::string& name)
        : dir(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    ~Scenario() { fs::remove_all(dir); }
    std::string data(const std::string& file = {}) const { return (dir / "data" / file).string(); }

    // 30 seconds of the bot from the game scene; the trace's lines of the given kinds.
    std::vector<nlohmann::json> Play(const std::string& traceName,
                                     const std::vector<std::string>& kinds) {
        SimOptions o;
        o.seed = 2;
        o.seconds = 30;
        o.autoplay = true;
        o.weakBot = true;  // the simple steering, whose runs these steps were timed on
        o.dataDir = data();
        o.traceFile = (dir / traceName).string();
        // The temporary simulator is gone after this statement, so the trace and the save files
        // are complete before they are read.
        Simulator(o).Run();
        std::vector<nlohmann::json> lines;
        std::ifstream in(o.traceFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            // Lines stay in trace order whatever the order of kinds, so times and steps of
            // different kinds can be compared.
            for (const std::string& kind : kinds)
                if (j["kind"] == kind) lines.push_back(j);
        }
        return lines;
    }
};

// Lines of other kinds are passed over, so the result of a Play that also asked for saves or logs
// can be given as it is.
std::vector<std::string> GuideSteps(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> steps;
    for (const auto& j : lines)
        if (j["kind"] == "guide")
            steps.push_back(j["op"].get<std::string>() + " " + std::to_string(j["id"].get<int>()));
    return steps;
}

TEST(TutorialScenario, AFreshDataFolderRunsTheTutorialOnceAndALaterRunHasNone) {
    Scenario s("spinhole-tutorial");
    const auto first = s.Play("first.jsonl", {"guide", "save"});
    EXPECT_EQ(GuideSteps(first),
              (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3",
                                        "start 4", "end 4"}));
    int guideSaves = 0;
    // Times in the trace are not negative, so -1 means that no such line was seen.
    double savedAt = -1, lastEndAt = -1;
    for (const auto& j : first) {
        if (j["kind"] == "save" && j["file"] == "GuideSaveData.json") {
            ++guideSaves;
            savedAt = j["t"];
        }
        // Overwritten at each end line, so it finishes with the time of step 4.
        if (j["kind"] == "guide" && j["op"] == "end") lastEndAt = j["t"];
    }
    EXPECT_EQ(guideSaves, 1) << "saved once, when the last step ends";
    // Both times come from the trace's clock, so equality means the save was written in the same
    // step in which the tutorial ended, not some frames later.
    EXPECT_EQ(savedAt, lastEndAt);
    EXPECT_EQ(eng::ReadTextFile(s.data("GuideSaveData.json")).value_or(""), R"({"isPass":true})");

    // The same Scenario, hence the same data folder: this run reads the save just checked and must
    // log no guide line at all.
    EXPECT_TRUE(GuideSteps(s.Play("second.jsonl", {"guide"})).empty());
}

TEST(TutorialScenario, ACorruptSaveFileIsWarnedKeptAsideAndTheTutorialRuns) {
    // The file is valid JSON, but isPass is a number where a boolean is expected, so the type is
    // what makes it corrupt.
    Scenario s("spinhole-tutorial-corrupt");
    { std::ofstream(s.data("GuideSaveData.json")) << "{\"isPass\": 1}"; }
    const auto lines = s.Play("trace.jsonl", {"guide", "log"});
    bool warned = false;
    for (const auto& j : lines)
        warned = warned ||
                 (j["kind"] == "log" && j["level"] == "warning" &&
                  j["text"].get<std::string>().find("GuideSaveData.json") != std::string::npos);
    EXPECT_TRUE(warned);
    const auto steps = GuideSteps(lines);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "start 1");
    // The content must be unchanged under the new name, so the player's old data is not lost when
    // the tutorial runs again.
    EXPECT_EQ(eng::ReadTextFile(s.data("GuideSaveData.json.bad")).value_or(""), "{\"isPass\": 1}");
}

}  // namespace
}  // namespace spinhole::sim
