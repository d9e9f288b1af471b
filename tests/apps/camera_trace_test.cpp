// The trace's camera lines, and the camera report that reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/camera_trace.h"
#include "apps/sim/simulator.h"
#include "tests/apps/passed_tutorial.h"
#include "tests/support/temp_dir.h"

namespace spinhole::sim {
namespace {

using Json = nlohmann::json;
using testing_support::TempDir;

std::vector<Json> CameraLines(const std::string& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        Json j = Json::parse(line);
        if (j["kind"] == "camera") lines.push_back(std::move(j));
    }
    return lines;
}

bool IsPoint(const Json& p) {
    return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
}

// A run of the simple steering, which meets blocks, and one without a touch, which falls into
// the hole: camera lines come every 12th frame, and the ending frame's line names the killer.
TEST(CameraTrace, LinesEveryTwelfthFrameAndTheEndingNamesTheKiller) {
    struct Case {
        const char* name;
        bool autoplay;
        const char* end;
    };
    for (const Case& c : {Case{"blocks", true, "block"}, Case{"hole", false, "hole"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir(std::string("spinhole-camera-trace-") + c.name);
        SimOptions o;
        o.seed = 1;
        o.seconds = 30;
        o.autoplay = c.autoplay;
        o.weakBot = true;
        o.dataDir = (dir.path / "data").string();
        WritePassedTutorial(o.dataDir);
        o.traceFile = (dir.path / "trace.jsonl").string();
        Simulator(o).Run();
        const std::vector<Json> lines = CameraLines(o.traceFile);
        int regular = 0, endings = 0;
        for (const Json& line : lines) {
            if (line.contains("end")) {
                ++endings;
                EXPECT_EQ(line["end"], c.end);
                if (line["end"] == "block") {
                    // The killer's part touches the ball: they are drawn close together.
                    ASSERT_TRUE(line["by"].is_array());
                    ASSERT_TRUE(IsPoint(line["ball"]));
                    const double dx = line["by"][1].get<double>() - line["ball"][0].get<double>();
                    const double dy = line["by"][2].get<double>() - line["ball"][1].get<double>();
                    EXPECT_LT(std::hypot(dx, dy), 250.0) << line.dump();
                }
                continue;
            }
            ++regular;
            EXPECT_EQ(line["frame"].get<uint64_t>() % kCameraTraceEvery, 0u);
            EXPECT_GT(line["fov"].get<double>(), 0.0);
            EXPECT_TRUE(IsPoint(line["hole"]) || line["hole"].is_null());
            EXPECT_TRUE(IsPoint(line["ball"]) || line["ball"].is_null());
            EXPECT_TRUE(line["play"].is_boolean());
            for (const Json& part : line["deadly"]) EXPECT_EQ(part.size(), 3u);
        }
        EXPECT_EQ(regular, static_cast<int>(30 * 120 / kCameraTraceEvery));
        EXPECT_GE(endings, 1);
    }
}

// The report's figures from hand-made traces: each table row is one trace with a run ended
// by a block, the killer's screen positions given for the lines before contact.
TEST(CameraReport, CountsDeathsToPartsThePlayerCouldNotSee) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, Json>> killer;  // (time, [x, y]) listings before contact
        Json atContact;
        int unseen;
    };
    const Json inside = {500, 900}, underTheHud = {500, 1650}, pastTheEdge = {20, 900};
    const Case cases[] = {
        {"seen all the half second",
         {{9.6, inside}, {9.7, inside}, {9.8, inside}, {9.9, inside}},
         inside,
         0},
        {"under the HUD a moment", {{9.6, inside}, {9.7, underTheHud}, {9.9, inside}}, inside, 1},
        {"past an edge", {{9.8, pastTheEdge}, {9.9, inside}}, inside, 1},
        {"inside since it appeared", {{9.9, inside}}, inside, 0},
        {"seen long before, not in the last half second",
         {{9.0, inside}, {9.6, underTheHud}},
         inside,
         1},
        {"under the HUD at contact", {{9.8, inside}, {9.9, inside}}, underTheHud, 1},
    };
    TempDir dir("spinhole-camera-report");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.path / "trace.jsonl").string();
        {
            std::ofstream out(path);
            for (int i = 0; i <= 100; ++i) {
                const double t = i / 10.0;
                Json line = {{"t", t},
                             {"frame", i * 12},
                             {"kind", "camera"},
                             {"fov", 60 + i % 2},
                             {"ball", {540, 800}},
                             {"hole", {540, 400}},
                             {"play", true},
                             {"deadly", Json::array()}};
                for (const auto& [at, p] : c.killer)
                    if (std::abs(at - t) < 1e-9) line["deadly"].push_back({"3:0", p[0], p[1]});
                if (i == 100) {
                    line["end"] = "block";
                    line["by"] = {"3:0", c.atContact[0], c.atContact[1]};
                }
                out << line.dump() << "\n";
            }
        }
        const std::string command =
            std::string("python3 ") + SPINHOLE_SOURCE_DIR + "/tools/camera_report --json " + path;
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        ASSERT_EQ(::pclose(pipe), 0) << text;
        const Json report = Json::parse(text);
        EXPECT_EQ(report["block_deaths"], 1);
        EXPECT_EQ(report["unseen_deaths"], c.unseen);
        EXPECT_EQ(report["lines"], 100);  // the ending line is not a regular one
        EXPECT_DOUBLE_EQ(report["framed_share"].get<double>(), 1.0);
        // The field of view steps 1 degree every tenth of a second: 10 degrees a second.
        EXPECT_NEAR(report["fov_rate_max"].get<double>(), 10.0, 1e-6);
        EXPECT_NEAR(report["fov_rate_p99"].get<double>(), 10.0, 1e-6);
    }
}

}  // namespace
}  // namespace spinhole::sim
