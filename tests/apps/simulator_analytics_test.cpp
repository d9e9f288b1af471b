// The simulator with the real analytics stand-in and its worker thread: the trace's analytics
// lines are written on the main thread at the call, so two runs of one seed give the same
// trace byte for byte, and the analytics file in the data folder holds the same events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/files.h"
#include "sdk/analytics/local_analytics.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> ReadLines(const fs::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(SimulatorAnalyticsThreaded, TracesStayIdenticalAndTheFileHoldsTheTracedEvents) {
    const fs::path dir =
        fs::temp_directory_path() / ("spinhole-sim-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        SimOptions o;
        o.seed = 3;
        o.seconds = 60;  // the play button, a run's end and the end screens' choices
        o.scene = "Start";
        o.autoplay = true;
        o.weakBot = true;  // a run that ends within the 60 s
        o.dataDir = (dir / ("data" + std::to_string(run))).string();
        o.traceFile = (dir / ("trace" + std::to_string(run) + ".jsonl")).string();
        fs::create_directories(o.dataDir);
        {
            Simulator simulator(o);
            simulator.Run();
        }  // the engine ends: the analytics writer has written everything
        traces[run] = eng::ReadTextFile(o.traceFile).value_or("");

        std::vector<nlohmann::json> traced;
        for (auto& line : ReadLines(o.traceFile))
            if (line["kind"] == "analytics") traced.push_back(line);
        const auto kept = ReadLines(fs::path(o.dataDir) / sdk::kAnalyticsFile);
        ASSERT_GE(traced.size(), 2u) << "this seed presses play and ends a run";
        ASSERT_EQ(kept.size(), traced.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i]["eventId"], traced[i]["id"]) << i;
            EXPECT_EQ(kept[i]["params"], traced[i]["params"]) << i;
        }
        EXPECT_EQ(traced.front()["id"], "开始按钮");
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace spinhole::sim
