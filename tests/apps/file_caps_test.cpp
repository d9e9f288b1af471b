// Every kind of file the game reads has a size cap (engine/core/file_caps.h): a file of
// exactly the cap is read by its real loader, one byte more is refused with one log line
// naming the cap, and what was refused is kept, never written over.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/sim/command_line.h"
#include "apps/sim/simulator.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "game/foundation/json_save_utils.h"
#include "game/replay/replay_data.h"
#include "game/replay/replay_store.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/guide_save_data.h"
#include "sdk/analytics/device_id.h"
#include "tests/support/temp_dir.h"

namespace spinhole {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Creates the parent folders first, because some cases write into subfolders such as Config or
// replays that a new temporary folder doesn't have.
void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// `text` followed by `fill` up to `size` bytes.
std::string Padded(std::string text, size_t size, char fill = ' ') {
    // Padded("id\n", 5, 'x') gives "id\nxx". A `size` below the text's length would cut the text,
    // so the caps must be larger than the content put in front. Each caller picks a filler that
    // its format accepts.
    text.resize(size, fill);
    return text;
}

// A replay of exactly `size` bytes: a save file inside it takes up the room.
std::string ReplayOfSize(size_t size) {
    // Starts with a filler as long as the whole file, measures how far the encoding overshoots,
    // and shortens the filler by that much until the size fits. If a pass ends up too short, the
    // unsigned difference wraps around and the subtraction adds the lacking bytes.
    replay::Replay r;
    r.gameVersion = "test";
    r.outcome.score = 7;
    r.saves.push_back({"filler", ""});
    size_t text = size;
    for (;;) {
        r.saves[0].text.assign(text, 'x');
        const std::string bytes = replay::EncodeReplay(r);
        if (bytes.size() == size) return bytes;
        text -= bytes.size() - size;  // the length's own varint shrinks with it
    }
}

// One kind of file with its cap and its real loader. The test below runs each case twice, at the
// cap and one byte above it.
struct Case {
    std::string kind;
    size_t cap;
    // Writes a file of `size` bytes in `dir` and reads it as the game does; true when its
    // content was taken.
    std::function<bool(const std::string& dir, size_t size)> writeAndRead;
    // The file that must still hold the refused content afterwards.
    std::string keptAs;
};

// Where a refused file is expected depends on who owns it: the save, the settings, the stored
// replay and the device id are set aside with ".bad" added, while the named replay, the table and
// the script stay under their own names.
std::vector<Case> Cases() {
    return {
        {"save file", eng::file_caps::kSaveFile,
         [](const std::string& dir, size_t size) {
             WriteFile(dir + "/GuideSaveData.json", Padded(R"({"isPass":true})", size));
             eng::EngineOptions options;
             options.dataDir = dir;
             // `LoadJson` gets only a key, so the folder has to come from the engine, which must
             // be alive during the call. The padding is spaces, which JSON allows after the value.
             eng::Engine engine(std::move(options));
             return JsonSaveUtils::LoadJson<GuideSaveData>(GuideManager::GuideSaveDataStoreKey)
                 .isPass;
         },
         "GuideSaveData.json.bad"},
        {"settings", eng::file_caps::kSettings,
         [](const std::string& dir, size_t size) {
             WriteFile(dir + "/settings.json", Padded(R"({"Volume":3})", size));
             // The fallback 0 differs from the 3 in the file, so the result tells whether the
             // file's content was used.
             return eng::Settings(dir).GetInt("Volume", 0) == 3;
         },
         "settings.json.bad"},
        {"replay in the data folder", eng::file_caps::kReplay,
         [](const std::string& dir, size_t size) {
             WriteFile(dir + "/replays/best.rpl", ReplayOfSize(size));
             eng::EngineOptions options;
             options.dataDir = dir;
             eng::Engine engine(std::move(options));
             const auto loaded = replay::LoadReplay(replay::kBestReplay);
             return loaded && loaded->outcome.score == 7;
         },
         "replays/best.rpl.bad"},
        {"replay named on the command line", eng::file_caps::kReplay,
         [](const std::string& dir, size_t size) {
             WriteFile(dir + "/run.rpl", ReplayOfSize(size));
             std::string problem;
             const bool ok = replay::LoadReplayFromPath(dir + "/run.rpl", problem).has_value();
             // This loader hands its message back to the caller. Logging it here lets the test
             // count one line for this case as for the others; the input script below does the
             // same.
             if (!ok) eng::Log::Warning(problem);  // the command line prints it
             return ok;
         },
         "run.rpl"},
        {"config table", eng::file_caps::kTable,
         [](const std::string& dir, size_t size) {
             WriteFile(dir + "/Config/Big.csv", Padded("id\n", size, 'x'));
             eng::EngineOptions options;
             options.assetsDir = dir;
             eng::Engine engine(std::move(options));
             return eng::Resources::Load<eng::TextAsset>("Config/Big") != nullptr;
         },
         "Config/Big.csv"},
        {"input script", eng::file_caps::kInputScript,
         [](const std::string& dir, size_t size) {
             // The text ends in an open comment and the filler only lengthens it, so the script is
             // valid at any size.
             WriteFile(dir + "/script.txt", Padded("touch 1 2\n#", size, '#'));
             std::string error;
             const bool ok = sim::CheckInputScript(dir + "/script.txt", error);
             if (!ok) eng::Log::Warning(error);
             return ok;
         },
         "script.txt"},
        {"device id", eng::file_caps::kDeviceId,
         [](const std::string& dir, size_t size) {
             const std::string id = "0123456789abcdef0123456789abcdef";
             WriteFile(dir + "/" + sdk::kDeviceIdFile, Padded(id, size, '\n'));
             // The trailing newlines must not become part of the id. When the file is refused, the
             // id returned is a different one, so the comparison fails as the test wants.
             return sdk::LoadOrCreateDeviceId(dir) == id;
         },
         std::string(sdk::kDeviceIdFile) + ".bad"},
    };
}

TEST(FileCaps, AFileOfTheCapIsReadAndOneByteMoreIsRefusedAndKept) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.kind);
        for (const size_t size : {c.cap, c.cap + 1}) {
            // A new folder for each size, so a file left from the run at the cap can't pass for
            // the one kept after the refusal.
            TempDir dir("spinhole-file-caps");
            std::vector<std::string> said;
            // Collects everything above Info. The text arrives as a view, so it is copied into a
            // string for the checks that follow.
            const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text) {
                if (level != eng::LogLevel::Info) said.emplace_back(text);
            });
            const bool taken = c.writeAndRead(dir.path.string(), size);
            // The sink refers to `said`, which dies with this pass of the loop, so it must be gone
            // before that.
            eng::Log::RemoveSink(sink);
            const std::string capText = "larger than the " + std::to_string(c.cap) + " bytes";
            if (size == c.cap) {
                EXPECT_TRUE(taken) << "a file of the cap is read";
                // Other warnings are allowed for a file at the cap, only none that speaks of the
                // cap.
                for (const std::string& line : said)
                    EXPECT_EQ(line.find(capText), std::string::npos) << line;
            } else {
                EXPECT_FALSE(taken) << "one byte over the cap is refused";
                // Has to be an ASSERT, because the next line reads the first entry.
                ASSERT_EQ(said.size(), 1u) << "one line says so";
                EXPECT_NE(said[0].find(capText), std::string::npos) << said[0];
                const fs::path kept = dir.path / c.keptAs;
                ASSERT_TRUE(fs::exists(kept)) << c.keptAs;
                EXPECT_EQ(fs::file_size(kept), size) << "kept whole";
            }
        }
    }
}

// The caps sit far above what the game itself writes or packages.
TEST(FileCaps, TheFilesARunWritesAreFarBelowTheirCaps) {
    TempDir dir("spinhole-file-caps-run");
    sim::SimOptions options;
    options.seconds = 120;
    options.autoplay = true;
    options.weakBot = true;  // several runs end, each writing its saves and replays
    options.scene = "Start";
    options.dataDir = dir.file("data");
    sim::Simulator(options).Run();
    const struct {
        std::string file;
        size_t cap;
    } files[] = {
        {"playerdata.json", eng::file_caps::kSaveFile},
        {"ShopBallData.json", eng::file_caps::kSaveFile},
        {"GuideSaveData.json", eng::file_caps::kSaveFile},
        {"replays/best.rpl", eng::file_caps::kReplay},
        {"replays/last.rpl", eng::file_caps::kReplay},
        {sdk::kDeviceIdFile, eng::file_caps::kDeviceId},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const fs::path path = dir.path / "data" / f.file;
        // Stops here if the run didn't write the file, as `file_size` throws for a missing one.
        ASSERT_TRUE(fs::exists(path));
        // Leaves a factor of one hundred: under a cap of 1,000,000 bytes a file would have to stay
        // below 10,000.
        EXPECT_LT(fs::file_size(path) * 100, f.cap);
    }
}

TEST(FileCaps, TheLargestPackagedTableIsFarBelowItsCap) {
    size_t largest = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SPINHOLE_ASSETS_DIR))
        if (entry.path().extension() == ".csv" || entry.path().extension() == ".json")
            largest = std::max<size_t>(largest, entry.file_size());
    // With no table found `largest` would stay 0 and the check below would pass without having
    // measured anything.
    EXPECT_GT(largest, 0u);
    EXPECT_LT(largest * 100, eng::file_caps::kTable);
}

}  // namespace
}  // namespace spinhole
