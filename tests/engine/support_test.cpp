// The engine's random source, stored settings, assets by path and whole-file writes.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "tests/support/temp_dir.h"

namespace {

using spinhole::testing_support::TempDir;

TEST(Random, SameSeedSameSequenceAndRangesHoldTheirEnds) {
    eng::Engine engine;
    eng::Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(eng::Random::Value());
    eng::Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(eng::Random::Value(), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 10000; ++i) {
        float f = eng::Random::Range(2.0f, 3.0f);
        EXPECT_TRUE(f >= 2.0f && f <= 3.0f);
        int n = eng::Random::Range(0, 3);
        EXPECT_TRUE(n >= 0 && n < 3);
    }
    EXPECT_EQ(eng::Random::Range(5, 5), 5);
}

// Each engine owns its source: an engine made with a seed draws that seed's numbers whatever
// an engine before it drew, and one made on another thread meanwhile leaves it alone.
TEST(Random, EachEngineDrawsFromItsOwnSeededSource) {
    std::vector<uint64_t> alone;
    {
        eng::EngineOptions options;
        options.seed = 7;
        eng::Engine engine(std::move(options));
        for (int i = 0; i < 50; ++i) alone.push_back(eng::Random::Bits());
    }
    eng::EngineOptions options;
    options.seed = 7;
    eng::Engine engine(std::move(options));
    std::vector<uint64_t> beside;
    for (int i = 0; i < 25; ++i) beside.push_back(eng::Random::Bits());
    std::thread other([] {
        eng::EngineOptions otherOptions;
        otherOptions.seed = 7;
        eng::Engine otherEngine(std::move(otherOptions));
        for (int i = 0; i < 1000; ++i) eng::Random::Bits();
    });
    other.join();
    for (int i = 0; i < 25; ++i) beside.push_back(eng::Random::Bits());
    EXPECT_EQ(beside, alone);
}

TEST(Settings, PersistAcrossEnginesInTheDataFolder) {
    // Declared ahead of the engines, so the folder is removed after they are gone.
    const TempDir temp("spinhole_settings");
    std::string dir = temp.path.string();
    {
        // The inner scope ends the first engine before the second opens the same folder, so the
        // value read later must have come through the file.
        eng::EngineOptions options;
        options.dataDir = dir;
        eng::Engine engine(std::move(options));
        // The second argument is the value returned for a missing key. It is 1 here and again
        // below, so reading 0 later can only be the stored value.
        EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", 1), 1);
        eng::PlayerPrefs::SetInt("Music", 0);
    }
    eng::EngineOptions options;
    options.dataDir = dir;
    eng::Engine engine(std::move(options));
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", 1), 0);
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("Audio"));
}

// Two copies of the game on one folder: each save keeps the other's changes, and of two
// changes of one key the later one wins.
TEST(Settings, CopiesOnOneFolderKeepEachOthersChanges) {
    const TempDir temp("spinhole_settings_copies");
    const std::string dir = temp.path.string();
    eng::Settings a(dir), b(dir);
    a.SetInt("Music", 0);
    b.SetInt("Vibration", 0);  // B read the file before A's change
    a.SetInt("Language", 2);
    b.SetInt("Music", 1);  // B's later change of the same key wins
    a.DeleteKey("Language");
    EXPECT_EQ(a.GetInt("Vibration", 1), 0);  // the saving copy took the other's values
    EXPECT_EQ(a.GetInt("Music", 0), 1);

    const eng::Settings later(dir);
    EXPECT_EQ(later.GetInt("Music", -1), 1);
    EXPECT_EQ(later.GetInt("Vibration", -1), 0);
    EXPECT_FALSE(later.HasKey("Language"));
}

TEST(Settings, CorruptFileFallsBackToDefaultsAndIsKeptAside) {
    const TempDir temp("spinhole_settings_bad");
    std::string dir = temp.path.string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // engine looks for it.
    std::ofstream(dir + "/settings.json") << "{not json";
    eng::EngineOptions options;
    options.dataDir = dir;
    eng::Engine engine(std::move(options));
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", 1), 1);
    EXPECT_TRUE(eng::FileExists(dir + "/settings.json.bad"));
}

TEST(Settings, ASecondBadFileNeverReplacesTheFirst) {
    const TempDir temp("spinhole_settings_bad_twice");
    std::string dir = temp.path.string();
    // Each pass starts and ends an engine over a new bad file. The first goes to .bad; the second
    // finds that name taken and goes to .bad1, so the older evidence survives.
    for (const char* text : {"{first", "{second"}) {
        std::ofstream(dir + "/settings.json") << text;
        eng::EngineOptions options;
        options.dataDir = dir;
        eng::Engine engine(std::move(options));
    }
    EXPECT_EQ(eng::ReadTextFile(dir + "/settings.json.bad").value_or(""), "{first");
    EXPECT_EQ(eng::ReadTextFile(dir + "/settings.json.bad1").value_or(""), "{second");
}

TEST(Settings, AnUnreadableFileIsNeverWrittenOver) {
    const TempDir temp("spinhole_settings_unreadable");
    std::string dir = temp.path.string();
    // Reading a process's memory from its start fails with an I/O error, even for root.
    std::filesystem::create_symlink("/proc/self/mem", dir + "/settings.json");
    eng::EngineOptions options;
    options.dataDir = dir;
    eng::Engine engine(std::move(options));
    eng::PlayerPrefs::SetInt("Music", 0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", 1), 0) << "kept in memory";
    // Replacing the file by renaming another over it would leave a plain file here, so a link
    // still in place shows that nothing was written over it.
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/settings.json"));
    // Failing to read is not the same as reading bad text: the contents are unknown, so the file
    // is not moved aside as corrupt.
    EXPECT_FALSE(std::filesystem::exists(dir + "/settings.json.bad"));
}

TEST(Assets, FilesByPathSyncAndAsync) {
    const TempDir temp("spinhole_assets");
    std::string dir = temp.path.string();
    std::filesystem::create_directories(dir + "/Config");
    std::ofstream(dir + "/Config/BallConfig.csv") << "id,name\n";
    eng::EngineOptions options;
    options.assetsDir = dir;
    eng::Engine engine(std::move(options));
    // Assets are named relative to the assets folder and without their extension; the .csv file is
    // found as text.
    auto* text = eng::Resources::Load<eng::TextAsset>("Config/BallConfig");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "id,name\n");
    EXPECT_EQ(eng::Resources::Load("Config/Missing"), nullptr);
    EXPECT_EQ(eng::Resources::Load("../etc/passwd"), nullptr) << "paths stay inside the assets";
    // The same path has just loaded as text. Asking for another type must give null, not the
    // existing object under the wrong type.
    EXPECT_EQ(eng::Resources::Load<eng::AudioClip>("Config/BallConfig"), nullptr) << "wrong kind";

    auto request = eng::Resources::LoadAsync("Config/BallConfig");
    auto missing = eng::Resources::LoadAsync("Audio/None");
    // Even an asset that is already loaded is delivered on a frame, so callers see one order of
    // events in both cases.
    EXPECT_FALSE(request->isDone);
    engine.Frame(1.0f / 120);
    EXPECT_TRUE(request->isDone);
    // Both ways of loading give the same object, so pointers to an asset can be compared.
    EXPECT_EQ(request->asset.get(), text);
    EXPECT_TRUE(missing->isDone);
    // A missing file also finishes the request; callers have to test asset as well as isDone.
    EXPECT_FALSE(missing->asset);

    // Requests are recycled only once nobody holds them: a held one keeps its answer, a
    // dropped one comes back as a fresh, unfinished request for the new path.
    const eng::AssetRequest* dropped = missing.get();
    missing.reset();
    auto again = eng::Resources::LoadAsync("Config/BallConfig");
    EXPECT_EQ(again.get(), dropped);
    EXPECT_NE(again.get(), request.get());
    EXPECT_FALSE(again->isDone);
    EXPECT_FALSE(again->asset);
    EXPECT_TRUE(request->isDone);
    EXPECT_EQ(request->asset.get(), text);
    engine.Frame(1.0f / 120);
    EXPECT_TRUE(again->isDone);
    EXPECT_EQ(again->asset.get(), text);
}

// A picture's pixels go once a texture holds them, and come back from its file for another
// texture; a picture made in code keeps them, and a file gone meanwhile gives a blank picture.
TEST(Assets, PicturePixelsAreReleasedAndDecodedAgainFromTheirFile) {
    const TempDir temp("spinhole_pictures");
    std::string dir = temp.path.string();
    std::filesystem::create_directories(dir + "/Texture");
    // Three by two pixels of four bytes, 24 in all, with rows of 12 bytes. The rows differ, so a
    // flipped decode would show, and the low alphas, down to 1, 0, 0, 0, would expose colours
    // multiplied by alpha on the way.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255,
                                       9,   8, 7, 6,   5, 4,   3, 2,   1, 0, 0,   0};
    ASSERT_TRUE(stbi_write_png((dir + "/Texture/Dot.png").c_str(), 3, 2, 4, rgba.data(), 12));
    eng::EngineOptions options;
    options.assetsDir = dir;
    eng::Engine engine(std::move(options));
    auto* picture = eng::Resources::Load<eng::PictureAsset>("Texture/Dot");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->picture().rgba, rgba);

    picture->ReleasePixels();
    EXPECT_TRUE(picture->picture().rgba.empty());
    EXPECT_EQ(picture->picture().width, 3) << "the size stays";
    EXPECT_EQ(picture->picture().height, 2);
    // Storage supplied by the caller for the decoded pixels, so the asset itself can stay empty.
    eng::Picture scratch;
    EXPECT_EQ(picture->WithPixels(scratch).rgba, rgba);
    EXPECT_TRUE(picture->picture().rgba.empty()) << "decoded for the caller, not kept";

    const eng::PictureAsset made("Texture/Made", eng::Picture{3, 2, rgba});
    made.ReleasePixels();
    EXPECT_EQ(made.picture().rgba, rgba) << "no file to read them again from";

    // The asset's own copy was released above, so with the file gone there is nowhere left to get
    // the pixels from.
    std::filesystem::remove(dir + "/Texture/Dot.png");
    // Installed just before the failing reads, so the count covers these two and nothing earlier.
    eng::TestLogSink log;
    eng::Picture lost;
    EXPECT_TRUE(picture->WithPixels(lost).rgba.empty());
    EXPECT_TRUE(picture->WithPixels(lost).rgba.empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << "one warning, not one each frame";
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    const TempDir temp("spinhole_files");
    std::string dir = temp.path.string();
    std::string path = dir + "/playerdata.json";
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "first"));
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "second"));
    EXPECT_EQ(eng::ReadTextFile(path).value(), "second");
    // The text goes through a side file; one left behind would mean the last step, putting it in
    // place, had not finished.
    EXPECT_FALSE(eng::FileExists(path + ".tmp"));
    // Missing folders are not created: the write reports failure and leaves that to the caller.
    EXPECT_FALSE(eng::WriteTextFileAtomic(dir + "/no/such/folder/x.json", "x"));
}

// The browser copies its files to lasting storage from the hook: it must see every whole
// write, with the new text already in place, and nothing for a write that failed.
std::vector<std::pair<std::string, std::string>> seenWrites;

TEST(Files, WrittenHookSeesEachWholeWriteAndNoFailedOne) {
    const TempDir temp("spinhole_files_hook");
    std::string dir = temp.path.string();
    // Lives outside the test, so it is emptied first in case the test is repeated in one process.
    seenWrites.clear();
    eng::SetFileWrittenHook([](const std::string& path) {
        // Reading the file inside the hook, not afterwards, is what proves the new text is in
        // place by then: the first entry must say "one" although the file later holds "two".
        seenWrites.emplace_back(path, eng::ReadTextFile(path).value_or("<missing>"));
    });
    ASSERT_TRUE(eng::WriteTextFileAtomic(dir + "/a.json", "one"));
    ASSERT_TRUE(eng::WriteTextFileAtomic(dir + "/a.json", "two"));
    EXPECT_FALSE(eng::WriteTextFileAtomic(dir + "/no/such/folder/x.json", "x"));
    // The hook is shared by the whole program; left set, it would go on recording writes made by
    // later tests.
    eng::SetFileWrittenHook(nullptr);
    ASSERT_TRUE(eng::WriteTextFileAtomic(dir + "/b.json", "unseen"));
    const std::vector<std::pair<std::string, std::string>> expected{{dir + "/a.json", "one"},
                                                                    {dir + "/a.json", "two"}};
    // Comparing the whole list checks number, order, path and text together, so a repeated call or
    // one for the failed write would show.
    EXPECT_EQ(seenWrites, expected);
}

}  // namespace
