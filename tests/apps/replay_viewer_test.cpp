// Watching a kept run: the viewer's taps pause it or double its speed and never reach the run,
// which ends exactly as recorded; nothing of the playback is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "game/content/content.h"
#include "game/foundation/texts.h"
#include "game/gameplay/game_control.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_viewer.h"
#include "game/replay/replay_watch.h"
#include "game/screens/ui_manager.h"
#include "game/telemetry/talk_data_manager.h"
#include "tests/apps/passed_tutorial.h"

namespace spinhole::replay {
namespace {

namespace fs = std::filesystem;

// Runs 60 s of game time with a fixed seed and returns the data folder with the kept replays in
// it. The caller must remove the folder. Its name depends on the process id alone, so a second
// call in the same process wipes and reuses the folder of the first.
fs::path RecordRuns() {
    const fs::path dir =
        fs::temp_directory_path() / ("spinhole-viewer-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    sim::SimOptions o;
    o.seed = 4;
    o.seconds = 60;
    o.autoplay = true;
    o.weakBot = true;  // short runs, so that several end
    o.scene = "Start";
    o.dataDir = dir.string();
    sim::Simulator(o).Run();
    return dir;
}

Replay RecordARun() {
    const fs::path dir = RecordRuns();
    std::string problem;
    auto r = LoadReplayFromPath((dir / kLastReplay).string(), problem);
    // The replay is already in memory, so the folder can go before the result is checked; that way
    // it is removed when loading failed too.
    fs::remove_all(dir);
    EXPECT_TRUE(r.has_value()) << problem;
    return r.value_or(Replay{});
}

TEST(ReplayViewer, TapsSteerTheViewingAndNeverTheRun) {
    const Replay recorded = RecordARun();
    ASSERT_GT(recorded.outcome.frames, 0u);
    eng::EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    eng::Engine engine(std::move(options));
    RegisterContent(engine);
    ReplayViewer viewer(engine, recorded);
    std::vector<std::string> analytics;
    TalkDataManager::SetEventObserver(
        [&](std::string_view id, const std::optional<TKEventParams>&) {
            analytics.emplace_back(id);
        });
    std::string problem;
    ASSERT_TRUE(viewer.Begin(problem)) << problem;
    EXPECT_EQ(viewer.mark(), "回放");

    // Press and release are handed over in separate updates, so the viewer meets them one after
    // the other. No engine frame runs in between, so the run stands still during these first taps.
    auto tap = [&](float x) {
        viewer.liveInput().QueuePointerDown({x, 900});
        viewer.Update();
        viewer.liveInput().QueuePointerUp({x, 900});
        viewer.Update();
    };
    tap(300);  // left: pause
    EXPECT_TRUE(viewer.paused());
    EXPECT_EQ(viewer.speed(), 0.0);
    EXPECT_EQ(viewer.mark(), "回放 · 暂停");
    // The same spot again lifts the pause, so the next tap acts on a playback that is running.
    tap(300);
    tap(1000);  // right third: double speed
    EXPECT_EQ(viewer.speed(), 2.0);
    EXPECT_EQ(viewer.mark(), "回放 · 2×");

    // The run plays on while the viewer taps all over the screen, the game's buttons included.
    uint64_t frames = 0;
    // One engine frame per turn whatever speed() says, so pausing or doubling by the taps below
    // cannot change the number of steps. The ten spare frames bound the loop: a playback that
    // never ends fails the check after it instead of hanging.
    while (!viewer.ended() && frames < recorded.outcome.frames + 10) {
        if (frames % 50 == 0) viewer.liveInput().QueuePointerDown({540, 1700});
        if (frames % 50 == 25) viewer.liveInput().QueuePointerUp({540, 1700});
        viewer.Update();
        viewer.BeforeStep();
        engine.Frame(recorded.dt);
        ++frames;
    }
    ASSERT_TRUE(viewer.ended());
    viewer.Update();  // the window's next drawn frame
    EXPECT_EQ(viewer.speed(), 0.0);
    EXPECT_EQ(viewer.mark(), "回放 · 结束");
    const GameData& data = GameControl::instance()->gameData();
    EXPECT_EQ(data.score, recorded.outcome.score);
    EXPECT_EQ(data.round, recorded.outcome.round);
    EXPECT_EQ(data.level, recorded.outcome.level);
    // The observer is global and writes to a vector local to this test, so it is taken off before
    // that vector goes.
    TalkDataManager::SetEventObserver(nullptr);
    EXPECT_TRUE(analytics.empty()) << "playback sent " << analytics.front();
    // rfind from position 0 can match at the very start only, which makes this a prefix test:
    // "replays/x" gives 0, other names give npos.
    for (const auto& [name, text] : engine.memoryFiles())
        EXPECT_NE(name.rfind("replays/", 0), 0u) << "playback kept " << name;
}

// A run of the planning bot that is continued by a 20 s video: the continue offer, then the
// wait for the video's answer, as a player once sat through them. The seed is the first whose
// best run was continued, so the test needs only that some early seed reaches the offer.
Replay RecordAContinuedRun() {
    const fs::path dir =
        fs::temp_directory_path() / ("spinhole-viewer-wait-" + std::to_string(::getpid()));
    for (uint64_t seed = 41; seed < 120; ++seed) {
        // Each seed starts from an empty folder, or the best run of an earlier seed could be
        // loaded as this one's. The passed tutorial is written after the wipe, which would delete
        // it.
        fs::remove_all(dir);
        sim::WritePassedTutorial(dir.string());
        sim::SimOptions o;
        o.seed = seed;
        o.seconds = 240;
        o.autoplay = true;
        o.scene = "Game";
        o.dataDir = dir.string();
        // 2400 frames for 20 s is 120 steps a second. Both ad sources get the same length, so it
        // does not matter which one shows the video.
        o.adsA.videoFrames = o.adsB.videoFrames = 2400;
        sim::Simulator(o).Run();
        std::string problem;
        auto r = LoadReplayFromPath((dir / kBestReplay).string(), problem);
        // A replay that failed to load counts as not continued, and the next seed is tried. Any
        // video answer is accepted here; the test itself checks that it was a rewarded one.
        const bool continued =
            r && std::any_of(r->events.begin(), r->events.end(), [](const ReplayEvent& e) {
                return e.kind == ReplayEventKind::VideoAnswer;
            });
        if (continued) {
            fs::remove_all(dir);
            return *r;
        }
    }
    fs::remove_all(dir);
    ADD_FAILURE() << "no seed from 41 to 119 gave a continued best run";
    return Replay{};
}

TEST(ReplayViewer, WaitsWhereNothingMovesPassInAboutASecondAndTheRunEndsAsRecorded) {
    const Replay recorded = RecordAContinuedRun();
    const auto answer =
        std::find_if(recorded.events.begin(), recorded.events.end(),
                     [](const ReplayEvent& e) { return e.kind == ReplayEventKind::VideoAnswer; });
    ASSERT_NE(answer, recorded.events.end()) << "the recorded run was not continued";
    ASSERT_EQ(answer->a, 1) << "the video was rewarded";

    eng::EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    eng::Engine engine(std::move(options));
    RegisterContent(engine);
    // The marks are compared with Chinese text below, so the language is fixed first.
    Texts::SetLanguage("zh", false);
    ReplayViewer viewer(engine, recorded);
    std::string problem;
    ASSERT_TRUE(viewer.Begin(problem)) << problem;
    EXPECT_EQ(ReplayViewer::watching(), &viewer);

    // The window's loop at 60 drawn frames a second, its fixed steps due by the viewer's speed.
    constexpr double kFrameSeconds = 1.0 / 60.0;
    // Game time owed to the run but not yet stepped, in seconds; what is less than a whole step
    // carries over to the next drawn frame.
    double pending = 0;
    int drawn = 0, drawnOnVideo = 0, drawnOnOffer = 0;
    uint64_t stepsInFastFrames = 0;
    std::set<std::string> marks;
    // HasInstance comes first, so instance() is not asked for before a game exists.
    auto inPlay = [] {
        return GameControl::HasInstance() && GameControl::instance()->IsInGame() &&
               !GameControl::instance()->inPause();
    };
    auto countingDown = [] {
        return UIManager::HasInstance() && UIManager::instance()->GetOpenUI("UIRelifeTime");
    };
    // At normal speed a drawn frame covers two steps of 1/120 s, so half the recorded frames are
    // enough, plus 600 drawn frames (10 s) to spare. 12000 recorded frames give a limit of 6600.
    const int limit = static_cast<int>(recorded.outcome.frames) / 2 + 600;
    while (!viewer.ended() && drawn < limit) {
        viewer.Update();
        ++drawn;
        marks.insert(viewer.mark());
        drawnOnVideo += viewer.wait() == ReplayWait::Video;
        drawnOnOffer += viewer.wait() == ReplayWait::ContinueOffer;
        const bool fast = viewer.passingWaitQuickly();
        EXPECT_EQ(fast, viewer.speed() > 2.0);
        pending += viewer.speed() * kFrameSeconds;
        // The small addend guards against rounding: 1/60 s over 1/120 s may come out as 1.9999999,
        // which floor would turn into one step instead of two.
        const auto steps = static_cast<int>(std::floor(pending / recorded.dt + 1e-6));
        pending -= steps * recorded.dt;
        for (int i = 0; i < steps; ++i) {
            // Asked from the second step on, so a drawn frame with steps due makes at least one.
            // Dropping the owed time as well keeps the rest of a fast frame from spilling into
            // what follows the wait.
            if (i > 0 && viewer.holdRestOfFrame()) {
                pending = 0;
                break;
            }
            // Looked at before each step, not once per drawn frame, because a wait can end in the
            // middle of a fast frame.
            if (fast) {
                ++stepsInFastFrames;
                ASSERT_FALSE(inPlay()) << "play sped up at drawn frame " << drawn;
                ASSERT_FALSE(countingDown()) << "the countdown sped up at drawn frame " << drawn;
            }
            viewer.BeforeStep();
            engine.Frame(recorded.dt);
        }
    }
    ASSERT_TRUE(viewer.ended()) << "after " << drawn << " drawn frames";
    const GameData& data = GameControl::instance()->gameData();
    EXPECT_EQ(data.score, recorded.outcome.score);
    EXPECT_EQ(data.round, recorded.outcome.round);
    EXPECT_EQ(data.level, recorded.outcome.level);

    // The 20 s video is seen waited on for about a second, not skipped, nor sat through.
    EXPECT_GE(drawnOnVideo, 45);
    // At 60 drawn frames a second, 45 to 75 frames are 0.75 to 1.25 s of viewing.
    EXPECT_LE(drawnOnVideo, 75);
    EXPECT_GE(drawnOnOffer, 1) << "the offer is shown";
    // Most of the video's 2400 frames must really be stepped in fast frames; jumping over the wait
    // would fail here.
    EXPECT_GE(stepsInFastFrames, 2000u);
    EXPECT_TRUE(marks.count("回放 · 复活选择")) << "the offer, waited on as the bot did";
    // The text after the prefix is left open, but there must be some: a mark ending in the
    // separator's space does not count.
    const bool videoMarked = std::any_of(marks.begin(), marks.end(), [](const std::string& m) {
        return m.rfind("回放 · 观看视频 · ", 0) == 0 && m.back() != ' ';
    });
    EXPECT_TRUE(videoMarked) << "a mark says a video is being watched, and how fast";
    EXPECT_TRUE(marks.count("回放 · 视频已看完")) << "a mark says the video was watched";
    EXPECT_FALSE(viewer.passingWaitQuickly());
}

// Watching needs both a handler and a kept best replay; the test starts without the first and
// later removes the second. The handler merely notes the path, so nothing is played here.
TEST(ReplayViewer, TheRecordsScreenHandsTheBestRunToTheAppThatCanPlayIt) {
    const fs::path dir = RecordRuns();
    eng::EngineOptions options;
    options.dataDir = dir.string();
    eng::Engine engine(std::move(options));
    EXPECT_FALSE(CanWatchBestRun()) << "nobody to play it back";
    std::string asked;
    SetWatchHandler([&](const std::string& path) { asked = path; });
    EXPECT_TRUE(CanWatchBestRun());
    EXPECT_TRUE(WatchBestRun());
    EXPECT_EQ(asked, (dir / kBestReplay).string());
    fs::remove(dir / kBestReplay);
    EXPECT_FALSE(CanWatchBestRun()) << "no best run kept";
    // The handler outlives the test and refers to its local string, so it is cleared here.
    SetWatchHandler(nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace spinhole::replay
