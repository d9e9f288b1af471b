// Watching a kept run: the viewer's taps pause it or double its speed and never reach the run,
// which ends exactly as recorded; nothing of the playback is kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "game/content/content.h"
#include "game/gameplay/game_control.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_viewer.h"
#include "game/replay/replay_watch.h"
#include "game/telemetry/talk_data_manager.h"

namespace spinhole::replay {
namespace {

namespace fs = std::filesystem;

// Plays sixty seconds of seeded bot runs and returns the data folder, which the caller must
// remove. The folder's name depends only on the process id, so a second call in the same process
// wipes the first one's files.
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

// Reads the last run into memory before deleting its folder, so the result needs no file. A failed
// load is reported but still returns a default Replay, hence the caller's check of the frame
// count.
Replay RecordARun() {
    const fs::path dir = RecordRuns();
    std::string problem;
    auto r = LoadReplayFromPath((dir / kLastReplay).string(), problem);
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
    // Set before Begin, so that events sent while the playback starts are caught too.
    TalkDataManager::SetEventObserver(
        [&](std::string_view id, const std::optional<TKEventParams>&) {
            analytics.emplace_back(id);
        });
    std::string problem;
    ASSERT_TRUE(viewer.Begin(problem)) << problem;
    EXPECT_EQ(viewer.mark(), "回放");

    // Press and release each get an Update of their own, so the viewer meets them one after the
    // other; no engine frame runs in between.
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
    // A second tap on the left lifts the pause before the speed is tried.
    tap(300);
    tap(1000);  // right third: double speed
    EXPECT_EQ(viewer.speed(), 2.0);
    EXPECT_EQ(viewer.mark(), "回放 · 2×");

    // The run plays on while the viewer taps all over the screen, the game's buttons included.
    uint64_t frames = 0;
    // The ten spare frames bound the loop if the viewer never reports the end; the assertion below
    // then fails.
    while (!viewer.ended() && frames < recorded.outcome.frames + 10) {
        // Pressed at frames 0, 50, 100 and released at 25, 75, 125: each touch is held for 25
        // frames.
        if (frames % 50 == 0) viewer.liveInput().QueuePointerDown({540, 1700});
        if (frames % 50 == 25) viewer.liveInput().QueuePointerUp({540, 1700});
        viewer.Update();
        viewer.BeforeStep();
        // One step of the recorded length per turn, whatever speed() says, so the count is in
        // simulated frames.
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
    // The observer holds a reference to the local vector, so it is removed before that goes away.
    TalkDataManager::SetEventObserver(nullptr);
    // The message is evaluated only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(analytics.empty()) << "playback sent " << analytics.front();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const auto& [name, text] : engine.memoryFiles())
        EXPECT_NE(name.rfind("replays/", 0), 0u) << "playback kept " << name;
}

// Watching needs both a handler and a kept best run, so each is missing once while the other is
// there.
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
    SetWatchHandler(nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace spinhole::replay
