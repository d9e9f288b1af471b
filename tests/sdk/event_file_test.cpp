// The analytics file: batches appended as lines, rotated before a line would pass the cap,
// half a line from a cut-off run ended before new lines, failures counted.
#include "sdk/analytics/event_file.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/files.h"

namespace spinhole::sdk {
namespace {

namespace fs = std::filesystem;

struct EventFileTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("spinhole-event-file-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (dir / "analytics.jsonl").string();

    EventFileTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~EventFileTest() override { fs::remove_all(dir); }
    std::string Read(const std::string& p) { return eng::ReadTextFile(p).value_or("<none>"); }
};

TEST_F(EventFileTest, RotatesBeforeALineWouldPassTheCap) {
    EventFile file(path, 10);  // "aaaa\n" is 5 bytes: two lines fit
    file.Append({"aaaa", "bbbb"});
    EXPECT_EQ(Read(path), "aaaa\nbbbb\n");
    file.Append({"cccc"});
    EXPECT_EQ(Read(file.rotatedPath()), "aaaa\nbbbb\n");
    EXPECT_EQ(Read(path), "cccc\n");
    file.Append({"dddd", "eeee"});  // the second rotation replaces the older file
    EXPECT_EQ(Read(file.rotatedPath()), "cccc\ndddd\n");
    EXPECT_EQ(Read(path), "eeee\n");
    file.Append({"a line longer than the cap"});  // written alone
    EXPECT_EQ(Read(path), "a line longer than the cap\n");
    EXPECT_EQ(file.failures(), 0u);
}

TEST_F(EventFileTest, AppendsToTheLastRunsFileAndEndsItsHalfLine) {
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "{\"whole\":1}\n{\"cut"));
    EventFile file(path, 1 << 20);
    file.Append({"{\"next\":2}"});
    EXPECT_EQ(Read(path), "{\"whole\":1}\n{\"cut\n{\"next\":2}\n");
}

TEST_F(EventFileTest, CountsLinesItCannotWrite) {
    EventFile file((dir / "missing" / "analytics.jsonl").string(), 1 << 20);
    file.Append({"a", "b"});
    EXPECT_EQ(file.failures(), 2u);
}

}  // namespace
}  // namespace spinhole::sdk
