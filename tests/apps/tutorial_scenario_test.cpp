// The tutorial through the simulator, as a first-time player meets it: the bot spins for the
// first step and taps through the others; once passed, later runs have no tutorial.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/input/input.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/ui_guide.h"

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

// A first-time player who does only what the tips ask: holds for the spin step, taps each
// later step once half a second after it shows, and touches nothing else; or, `holding`, also
// holds the ball up from a reaction after each tap on, whatever lies ahead.
class TipFollower {
public:
    static constexpr double kReactionSeconds = 0.3;

    explicit TipFollower(uint64_t seed, bool holding = false) : holding_(holding) {
        SimOptions o;
        o.seed = seed;
        o.seconds = 120;
        sim_ = std::make_unique<Simulator>(o);
        sim_->Begin();
    }

    Simulator& sim() { return *sim_; }
    eng::Engine& engine() { return sim_->engine(); }
    GameControl& control() { return *GameControl::instance(); }
    const PlayerBall& ball() { return *control().playerBall(); }
    bool alive() { return control().IsInGame(); }

    // The step whose overlay is open, if any.
    std::optional<GuideId> ShownStep() {
        auto* guide =
            dynamic_cast<UIGuide*>(UIManager::instance()->GetOpenUI(GuideManager::kGuideScreen));
        if (!guide || !guide->guideData()) return std::nullopt;
        return guide->guideData()->curId();
    }

    void Finger(bool down) {
        if (down == down_) return;
        down_ = down;
        if (down)
            engine().input().QueuePointerDown({kTouchX, kTouchY});
        else
            engine().input().QueuePointerUp({kTouchX, kTouchY});
    }

    // One frame of following the tips.
    void Step() {
        const std::optional<GuideId> step = ShownStep();
        if (step != shown_) {
            if (shown_ && !step && *shown_ != GuideId::TouchAndSpinBall) tappedAt_ = sim_->now();
            shown_ = step;
            shownAt_ = sim_->now();
        }
        if (!step)
            Finger(holding_ && tappedAt_ >= 0 && sim_->now() - tappedAt_ >= kReactionSeconds);
        else if (*step == GuideId::TouchAndSpinBall)
            Finger(true);
        else
            Finger(!down_ && sim_->now() - shownAt_ >= 0.5);
        sim_->Step();
    }

private:
    std::unique_ptr<Simulator> sim_;
    std::optional<GuideId> shown_;
    double shownAt_ = 0;
    double tappedAt_ = -1;
    bool down_ = false;
    bool holding_ = false;
};

// Every tap that ends a tap step keeps the ball out of the hole for the next second of play,
// and after the last one a press a second later (held on) still finds the run going two
// seconds after that. Without the throw the ball is lost within half a second of the tap.
TEST(TutorialScenario, APlayerWhoOnlyTapsKeepsTheBallAfterEveryTapStep) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TipFollower player(seed);
        std::vector<GuideId> tapped;
        double tapAt = -1;
        bool started = false;
        while (player.sim().now() < 90 && (tapped.empty() || tapped.back() != GuideId::GetProp)) {
            const std::optional<GuideId> before = player.ShownStep();
            player.Step();
            if (before && !player.ShownStep() && *before != GuideId::TouchAndSpinBall) {
                tapped.push_back(*before);
                tapAt = player.sim().now();
            }
            // Play frames within a second of a tap (a next step may pause the run meanwhile).
            if (tapAt >= 0 && player.sim().now() - tapAt < 1.0 && !player.control().inPause()) {
                ASSERT_GT(player.ball().height, player.ball().deadHeight)
                    << "the ball reached the hole " << player.sim().now() - tapAt
                    << " s after the tap on step " << static_cast<int>(tapped.back());
            }
            started = started || player.alive();
            if (started && !player.alive()) break;
        }
        ASSERT_EQ(tapped, (std::vector<GuideId>{GuideId::NoBlackCenter, GuideId::ScoreBallBlack,
                                                GuideId::GetProp}))
            << "the run ended at " << player.sim().now() << " s";

        const double tapped4 = player.sim().now();
        while (player.sim().now() - tapped4 < 1.0 - 1e-9) player.Step();
        player.Finger(true);
        while (player.sim().now() - tapped4 < 3.0 - 1e-9 && player.alive()) player.sim().Step();
        EXPECT_TRUE(player.alive())
            << "lost " << player.sim().now() - tapped4 << " s after the last tap";
    }
}

// A player who holds on from a reaction after each tap steers into whatever lies ahead; the
// tap's shield lasts as long as its throw, so no block met in that time ends the run.
TEST(TutorialScenario, APlayerWhoHoldsOnAfterEachTapIsNotLostWhileTheTapKeepsTheBallUp) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TipFollower player(seed, true);
        int taps = 0;
        double playSinceTap = -1;  // seconds of play since the last tap
        bool started = false;
        while (player.sim().now() < 60 && (taps < 3 || playSinceTap < UIGuide::kKeepUpSeconds)) {
            const std::optional<GuideId> before = player.ShownStep();
            player.Step();
            if (before && !player.ShownStep() && *before != GuideId::TouchAndSpinBall) {
                ++taps;
                playSinceTap = 0;
            } else if (playSinceTap >= 0 && !player.control().inPause()) {
                playSinceTap += 1.0 / 120.0;
            }
            if (playSinceTap >= 0 && playSinceTap < UIGuide::kKeepUpSeconds) {
                ASSERT_TRUE(player.alive())
                    << "lost " << playSinceTap << " s after the tap on step " << taps + 1;
            }
            started = started || player.alive();
            if (started && !player.alive()) break;
        }
        EXPECT_GT(taps, 0) << "no tap step reached";
    }
}

}  // namespace
}  // namespace spinhole::sim
