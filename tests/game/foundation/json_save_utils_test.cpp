/*
 * Saves plain structs as JSON in the engine's data folder and checks what loading gives back after
 * normal, damaged, interrupted and blocked saves. A struct takes part through a static Fields()
 * list that pairs JSON names with members, and SaveJson and LoadJson work from that list. Content
 * that cannot be parsed is moved aside and replaced by defaults. A path that cannot be read is
 * left alone, and the engine remembers it and refuses saves there until it ends, so some tests
 * start a second engine to stand for a restart.
 */
#include "game/foundation/json_save_utils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace spinhole {
namespace {

namespace fs = std::filesystem;

// Saved as its number, so Wild appears in the file as 2. Changing a value would give files already
// written another meaning.
enum class Mood : int32_t { Calm = 0, Wild = 2 };

// Element type of a saved list. It needs its own Fields() so that each entry can be written and
// read as a nested object.
struct SkinState {
    std::string id;
    bool unlocked = false;
    int32_t watchAdTimes = 0;
    // The string is the name in the file and is independent of the member's name. Changing the
    // string makes old files lose that value: the old name is ignored as unknown and the member
    // keeps its default.
    static constexpr auto Fields() {
        return std::make_tuple(Field("id", &SkinState::id), Field("unlocked", &SkinState::unlocked),
                               Field("watchAdTimes", &SkinState::watchAdTimes));
    }
};

// Has one member of each supported kind used here: integer, float, text, flag, enum and list. The
// initial values matter, because loading starts from them and a member absent from the file keeps
// its own.
struct Profile {
    int32_t bestScore = 0;
    float farthest = 0;
    std::string skin = "1";
    bool music = true;
    Mood mood = Mood::Calm;
    std::vector<SkinState> skins;
    int32_t cache = 0;  // not listed: never saved

    // The order of this list is the order of the members in the saved text, which a test below
    // compares character for character.
    static constexpr auto Fields() {
        return std::make_tuple(Field("bestScore", &Profile::bestScore),
                               Field("farthest", &Profile::farthest), Field("skin", &Profile::skin),
                               Field("music", &Profile::music), Field("mood", &Profile::mood),
                               Field("skins", &Profile::skins));
    }
};

class JsonSaveUtilsTest : public ::testing::Test {
protected:
    JsonSaveUtilsTest() : folder(MakeFolder()), engine(Options(folder)) {}
    // This body runs before the members are destroyed, so the folder is removed while the engine
    // still exists.
    ~JsonSaveUtilsTest() override { fs::remove_all(folder); }

    // The process id and the test name keep test runs in parallel apart, and the folder is emptied
    // first in case an earlier run left one with the same name. It is static because it runs while
    // the fixture's members are still being set up.
    static std::string MakeFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path path = fs::temp_directory_path() /
                        ("spinhole-save-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(path);
        fs::create_directories(path);
        return path.string();
    }
    static eng::EngineOptions Options(const std::string& dataDir) {
        eng::EngineOptions options;
        options.dataDir = dataDir;
        return options;
    }
    std::string PathOf(const std::string& name) const { return folder + "/" + name; }
    // ASSERT_TRUE needs a function returning void. On failure it leaves this helper only; the
    // calling test goes on.
    void WriteRaw(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(eng::WriteTextFileAtomic(PathOf(name), text));
    }
    // The marker tells a missing file from an empty one, which would both read as "" otherwise.
    std::string ReadRaw(const std::string& name) const {
        return eng::ReadTextFile(PathOf(name)).value_or("<missing>");
    }
    std::vector<std::string> FolderEntries() const {
        return spinhole::testing_support::EntryNames(folder);
    }

    // Must stay declared before engine: members are initialised in declaration order, and the
    // engine's options are built from this path.
    std::string folder;
    eng::Engine engine;
};

TEST_F(JsonSaveUtilsTest, MissingFileGivesDefaultsAndCreatesNothing) {
    eng::TestLogSink log;
    const Profile loaded = JsonSaveUtils::LoadJson<Profile>("playerdata.json");
    EXPECT_EQ(loaded.bestScore, 0);
    EXPECT_EQ(loaded.skin, "1");
    EXPECT_TRUE(loaded.music);
    // Loading only reads; a missing file must not be created with defaults.
    EXPECT_TRUE(FolderEntries().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(JsonSaveUtils::FilePath("playerdata.json"), PathOf("playerdata.json"));
}

TEST_F(JsonSaveUtilsTest, SavesMembersInDeclarationOrderAndReadsThemBack) {
    Profile profile;
    profile.bestScore = 1200;
    // 0.1f has no exact binary form. It has to be written in the short form 0.1 and still read
    // back as the identical float.
    profile.farthest = 0.1f;
    // Mixes text outside ASCII with quotation marks: the quotes are escaped in the file, while the
    // other characters are written as they are.
    profile.skin = "皮肤\"3\"";
    profile.music = false;
    profile.mood = Mood::Wild;
    profile.skins = {{"1", true, 0}, {"4", false, 2}};
    // Set to show that a member missing from Fields() reaches neither the file nor the loaded
    // copy, where it is 0 again.
    profile.cache = 99;
    ASSERT_TRUE(JsonSaveUtils::SaveJson("playerdata.json", profile));
    EXPECT_EQ(ReadRaw("playerdata.json"),
              R"({"bestScore":1200,"farthest":0.1,"skin":"皮肤\"3\"","music":false,"mood":2,)"
              R"("skins":[{"id":"1","unlocked":true,"watchAdTimes":0},)"
              R"({"id":"4","unlocked":false,"watchAdTimes":2}]})");

    const Profile loaded = JsonSaveUtils::LoadJson<Profile>("playerdata.json");
    EXPECT_EQ(loaded.bestScore, 1200);
    EXPECT_EQ(loaded.farthest, 0.1f);
    EXPECT_EQ(loaded.skin, profile.skin);
    EXPECT_FALSE(loaded.music);
    EXPECT_EQ(loaded.mood, Mood::Wild);
    ASSERT_EQ(loaded.skins.size(), 2u);
    EXPECT_EQ(loaded.skins[1].id, "4");
    EXPECT_EQ(loaded.skins[1].watchAdTimes, 2);
    EXPECT_EQ(loaded.cache, 0);

    // A second save replaces the whole file.
    profile.skins.clear();
    ASSERT_TRUE(JsonSaveUtils::SaveJson("playerdata.json", profile));
    EXPECT_TRUE(JsonSaveUtils::LoadJson<Profile>("playerdata.json").skins.empty());
    // The single entry also proves that saving leaves no temporary file behind.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"playerdata.json"});
}

TEST_F(JsonSaveUtilsTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    eng::TestLogSink log;
    WriteRaw("playerdata.json",
             R"({ "farthest": 3, "bestScore": 7.0, "skin": null, "legacyCoins": 50,)"
             R"( "skins": [ { "id": "2", "extra": [1] } ] })");
    const Profile loaded = JsonSaveUtils::LoadJson<Profile>("playerdata.json");
    // 7.0 is accepted for an integer because its fraction is zero; 1.5 is rejected in the next
    // test.
    EXPECT_EQ(loaded.bestScore, 7);
    EXPECT_EQ(loaded.farthest, 3.0f);
    // An explicit null counts as an absent member, so the default "1" stays and the file is not
    // treated as damaged.
    EXPECT_EQ(loaded.skin, "1");
    EXPECT_TRUE(loaded.music);
    ASSERT_EQ(loaded.skins.size(), 1u);
    EXPECT_EQ(loaded.skins[0].id, "2");
    // List elements start from their own defaults too, so an entry holding just an id is valid.
    EXPECT_FALSE(loaded.skins[0].unlocked);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(JsonSaveUtilsTest, CorruptFileIsSetAsideAndDefaultsAreUsed) {
    // Rows cover text that is not JSON, JSON of the wrong shape and values that do not fit the
    // member. For example, 3000000000 is above the int32_t maximum of 2147483647, and the number 1
    // is not accepted for a flag.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated", R"({"bestScore": 12)"},
        {"not JSON", "bestScore=12"},
        {"not an object", "[1, 2]"},
        {"text for a number", R"({"bestScore": "high"})"},
        {"fraction for an integer", R"({"bestScore": 1.5})"},
        {"integer out of range", R"({"bestScore": 3000000000})"},
        {"wrong type inside a list", R"({"skins": [{"unlocked": 1}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row with an empty folder; a .bad file from the row before would push this
        // one to a numbered name.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteRaw("playerdata.json", c.text);
        eng::TestLogSink log;
        const Profile loaded = JsonSaveUtils::LoadJson<Profile>("playerdata.json");
        EXPECT_EQ(loaded.bestScore, 0);
        // One wrong value spoils the whole load: the list with a bad entry comes back empty, not
        // half filled.
        EXPECT_TRUE(loaded.skins.empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find(PathOf("playerdata.json")), std::string::npos)
            << log.lines()[0].text;
        // The bad content is kept beside, byte for byte.
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"playerdata.json.bad"});
        EXPECT_EQ(ReadRaw("playerdata.json.bad"), c.text);
    }
}

TEST_F(JsonSaveUtilsTest, AnEarlierBadFileIsNeverReplaced) {
    WriteRaw("playerdata.json", "first fault");
    // Called for its side effect: it moves the damaged file aside, which frees the name for the
    // next write.
    JsonSaveUtils::LoadJson<Profile>("playerdata.json");
    WriteRaw("playerdata.json", "second fault");
    JsonSaveUtils::LoadJson<Profile>("playerdata.json");
    EXPECT_EQ(ReadRaw("playerdata.json.bad"), "first fault");
    // The name ending in .bad is taken, so the second file gets a number and both contents
    // survive.
    EXPECT_EQ(ReadRaw("playerdata.json.bad1"), "second fault");
}

TEST_F(JsonSaveUtilsTest, CrashBeforeTheRenameLeavesTheOldFileIntact) {
    Profile profile;
    profile.bestScore = 500;
    ASSERT_TRUE(JsonSaveUtils::SaveJson("playerdata.json", profile));
    // What a save killed after writing its temporary file and before the rename leaves behind.
    WriteRaw("playerdata.json.tmp", R"({"bestScore":9)");

    eng::TestLogSink log;
    // The leftover temporary file is neither read nor reported; only the file under the real name
    // counts.
    EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>("playerdata.json").bestScore, 500);
    EXPECT_TRUE(log.lines().empty());

    // The next save goes through and takes the stale temporary file's place.
    profile.bestScore = 900;
    ASSERT_TRUE(JsonSaveUtils::SaveJson("playerdata.json", profile));
    EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>("playerdata.json").bestScore, 900);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"playerdata.json"});
}

TEST_F(JsonSaveUtilsTest, FailedWriteIsLoggedAndKeepsTheOldFile) {
    // A name so long that no temporary file can be made beside it: every write fails.
    const std::string name = std::string(240, 'p') + ".json";
    // Uses a plain stream because a write that goes through a temporary file would fail for this
    // name. At 245 characters the name itself still fits the usual limit of 255.
    std::ofstream(PathOf(name)) << R"({"bestScore":500})";

    eng::TestLogSink log;
    Profile profile;
    profile.bestScore = 900;
    EXPECT_FALSE(JsonSaveUtils::SaveJson(name, profile));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    // The old 500 is still there, so the failed save did not touch the file before giving up.
    EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>(name).bestScore, 500);
}

// A file that is there but cannot be read is not bad content, and neither is something that
// is not a file standing in its place: said once, played on with defaults, never renamed or
// saved over while this engine (the game) runs.
TEST_F(JsonSaveUtilsTest, UnreadableFileOrSomethingInItsPlaceIsLeftAloneAndNotSavedOver) {
    const std::string name = "playerdata.json";
    // Each row names a situation, puts the obstacle at the save path and gives the reason expected
    // in the warning.
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* said;
    } cases[] = {
        // Reading a process's memory from its start fails with an I/O error, even for root.
        {"read error", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); },
         "could not be read (Input/output error)"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "a folder is in the way"},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "a pipe is in the way"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the folder deletes the symbolic link itself and does not follow it to its
        // target.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // One engine serves all rows and remembers the paths it has given up on, so the list is
        // emptied for the same file name to be judged afresh.
        engine.untouchableFiles().clear();  // as after a restart
        // A plain open of a pipe for reading waits for a writer, so a load that did not check the
        // kind of entry first would hang on that row.
        c.make(PathOf(name));
        // symlink_status looks at the link and not its target, so the comparison at the end would
        // notice a link replaced by a regular file.
        const auto statusBefore = fs::symlink_status(PathOf(name)).type();

        eng::TestLogSink log;
        EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>(name).bestScore, 0);
        Profile profile;
        profile.bestScore = 900;
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(JsonSaveUtils::SaveJson(name, profile));
        EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>(name).bestScore, 0);

        // Five calls hit the obstacle, two loads and three saves, yet only the first may speak.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find(PathOf(name) + ": " + c.said), std::string::npos)
            << log.lines()[0].text;
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{name}) << "nothing renamed or added";
        EXPECT_EQ(fs::symlink_status(PathOf(name)).type(), statusBefore);
    }
}

TEST_F(JsonSaveUtilsTest, AFolderThatAppearsAfterLoadingIsNamedOnceAndSavesStop) {
    Profile profile;
    // The first save succeeds, so the path is in good standing and the later saves must discover
    // the folder themselves, with no load in between.
    ASSERT_TRUE(JsonSaveUtils::SaveJson("ShopBallData.json", profile));
    fs::remove(PathOf("ShopBallData.json"));
    fs::create_directory(PathOf("ShopBallData.json"));
    eng::TestLogSink log;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(JsonSaveUtils::SaveJson("ShopBallData.json", profile));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("a folder is in the way"), std::string::npos)
        << log.lines()[0].text;
}

// Works without the fixture because it needs two engines, one after the other, on the same folder.
TEST(JsonSaveUtilsRestartTest, AFileLeftAloneIsReadAndSavedAgainAfterARestart) {
    const fs::path folder =
        fs::temp_directory_path() / ("spinhole-save-restart-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "playerdata.json");  // in the way
    auto options = [&] {
        eng::EngineOptions o;
        o.dataDir = folder.string();
        return o;
    };
    Profile profile;
    profile.bestScore = 40;
    {
        eng::Engine engine(options());
        EXPECT_FALSE(JsonSaveUtils::SaveJson("playerdata.json", profile));
        fs::remove(folder / "playerdata.json");  // the player clears the way
        // The path is free again, but the refusal was recorded by the first save and lasts as long
        // as this engine does.
        EXPECT_FALSE(JsonSaveUtils::SaveJson("playerdata.json", profile)) << "not while it runs";
    }
    {
        // The block above ended the first engine and its record of refused paths with it, so the
        // same call now succeeds.
        eng::Engine engine(options());
        EXPECT_TRUE(JsonSaveUtils::SaveJson("playerdata.json", profile));
        EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>("playerdata.json").bestScore, 40);
    }
    fs::remove_all(folder);
}

TEST(JsonSaveUtilsDefaultFolderTest, EngineWithoutDataFolderKeepsItsFilesInMemory) {
    const fs::path home =
        fs::temp_directory_path() / ("spinhole-xdg-" + std::to_string(::getpid()));
    fs::remove_all(home);
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copies the value because setenv may invalidate the pointer from getenv. Afterwards that
    // pointer is only compared with null.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    {
        eng::Engine engine;  // no data folder given
        Profile profile;
        profile.bestScore = 3;
        EXPECT_TRUE(JsonSaveUtils::SaveJson("GuideSaveData.json", profile));
        EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>("GuideSaveData.json").bestScore, 3);
        // The variable names a folder that was removed beforehand, so its absence shows that
        // saving did not fall back to the user's data location.
        EXPECT_FALSE(fs::exists(home)) << "nothing reaches the disk";
    }
    // Created while the variable still points at the test's folder, so a file stored there by the
    // first engine would be found by this load.
    eng::Engine next;
    EXPECT_EQ(JsonSaveUtils::LoadJson<Profile>("GuideSaveData.json").bestScore, Profile{}.bestScore)
        << "and nothing outlives its engine";
    // An unset variable and an empty one are different states, so the variable is removed again if
    // it was not set before. Later tests in this process see the same environment.
    if (previous)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace spinhole
