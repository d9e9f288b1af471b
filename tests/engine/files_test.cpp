// Whole-file writes and checked reads: unique temporary files, flushing to disk, what stands
// in a file's place, and bad files moved aside without replacing earlier ones.
#include "engine/core/files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    FilesTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = (fs::temp_directory_path() /
                  ("spinhole-files-" + std::to_string(::getpid()) + "-" + test->name()))
                     .string();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~FilesTest() override {
        eng::SetFlushObserver(nullptr);
        fs::remove_all(folder);
    }
    std::string PathOf(const std::string& name) const { return folder + "/" + name; }
    void WriteRaw(const std::string& name, const std::string& text) const {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::vector<std::string> Entries() const {
        return spinhole::testing_support::EntryNames(folder);
    }

    std::string folder;
};

TEST_F(FilesTest, WriteFlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    const std::string path = PathOf("playerdata.json");
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "old"));
    struct Flush {
        std::string path;
        std::string targetThen;  // what the target held when the flush was done
    };
    std::vector<Flush> flushes;
    eng::SetFlushObserver([&](const std::string& flushed) {
        flushes.push_back({flushed, eng::ReadTextFile(path).value_or("<none>")});
    });
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "new"));
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_EQ(flushes[0].path.rfind(path + ".tmp.", 0), 0u) << flushes[0].path;
    EXPECT_EQ(flushes[0].targetThen, "old");
    EXPECT_EQ(fs::path(flushes[1].path), fs::path(folder));
    EXPECT_EQ(flushes[1].targetThen, "new");
}

TEST_F(FilesTest, EveryWriteHasItsOwnTemporaryFileAndLeavesOthersAlone) {
    const std::string path = PathOf("playerdata.json");
    // Another running copy of the game (pid 1 always runs) is halfway through its write.
    const std::string othersTemp = "playerdata.json.tmp.1.7";
    WriteRaw(othersTemp, R"({"highScore":4)");
    std::vector<std::string> temps;
    eng::SetFlushObserver([&](const std::string& flushed) { temps.push_back(flushed); });
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "first"));
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "second"));
    ASSERT_EQ(temps.size(), 4u);
    EXPECT_NE(temps[0], temps[2]);
    EXPECT_EQ(eng::ReadTextFile(PathOf(othersTemp)).value_or(""), R"({"highScore":4)");
    EXPECT_EQ(eng::ReadTextFile(path).value_or(""), "second");
}

TEST_F(FilesTest, TemporaryFilesOfGoneWritersAreClearedByTheNextWrite) {
    // A pid that runs no process: the child below, once reaped.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    int status = 0;
    ::waitpid(gone, &status, 0);
    const std::string stale = "ShopBallData.json.tmp." + std::to_string(gone) + ".3";
    WriteRaw(stale, "half");
    WriteRaw("ShopBallData.json.tmp", "half, from the fixed name of older builds");
    WriteRaw("ShopBallData.json.tmp.1.2", "pid 1 still runs");
    // Pid 1 runs, but it did not start at this moment: its pid came back to another process.
    WriteRaw("ShopBallData.json.tmp.1.999999999999.4", "a writer whose pid was reused");
    WriteRaw("playerdata.json.tmp." + std::to_string(gone) + ".1", "another file's");
    WriteRaw("GuideSaveData.json.tmp", "another file's, under the old fixed name");
    ASSERT_TRUE(eng::WriteTextFileAtomic(PathOf("ShopBallData.json"), "{}"));
    // Another file's goes too (a file written once would keep it for ever otherwise); the old
    // fixed name is taken for ours only beside the file written.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"GuideSaveData.json.tmp", "ShopBallData.json",
                                                   "ShopBallData.json.tmp.1.2"}));
}

TEST_F(FilesTest, CheckedReadTellsMissingFromUnreadableFromNotAFile) {
    using Status = eng::FileRead::Status;
    WriteRaw("good.json", "{}");
    fs::create_directory(PathOf("folder.json"));
    ASSERT_EQ(::mkfifo(PathOf("pipe.json").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", PathOf("device.json"));
    // Reading a process's memory from its start fails with an I/O error, even for root.
    fs::create_symlink("/proc/self/mem", PathOf("unreadable.json"));
    const struct {
        const char* name;
        Status status;
        std::string error;
    } cases[] = {
        {"good.json", Status::Ok, ""},
        {"missing.json", Status::Missing, ""},
        {"folder.json", Status::NotAFile, "a folder"},
        {"pipe.json", Status::NotAFile, "a pipe"},
        {"device.json", Status::NotAFile, "a device"},
        {"unreadable.json", Status::Failed, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::FileRead read = eng::ReadFileChecked(PathOf(c.name));
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.text, c.status == Status::Ok ? "{}" : "");
        if (c.status == Status::NotAFile) {
            EXPECT_EQ(eng::WhatIsInTheWay(PathOf(c.name)), c.error);
        }
    }
    EXPECT_EQ(eng::WhatIsInTheWay(PathOf("good.json")), "");
    EXPECT_EQ(eng::WhatIsInTheWay(PathOf("missing.json")), "");
}

// Whole files of any size come back byte for byte: empty, one byte, 64 KiB, one over, and
// a few hundred KiB with zero bytes and line ends.
TEST_F(FilesTest, TextReadsReturnEveryByteOfFilesOfAnySize) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{65537}, size_t{348021}}) {
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i) text[i] = "ab\0\r\n\xff"[i * 7 % 6];
        WriteRaw("file.bin", text);
        const std::optional<std::string> read = eng::ReadTextFile(PathOf("file.bin"));
        ASSERT_TRUE(read.has_value()) << size;
        EXPECT_TRUE(*read == text) << size << " bytes in, " << read->size() << " out";
    }
    EXPECT_FALSE(eng::ReadTextFile(PathOf("missing.json")).has_value());
}

// A file's size as the system gives it is not trusted: a file that reads longer than it says
// (as /proc files do, which say 0) is cut off at the cap, not read whole into memory.
TEST_F(FilesTest, CheckedReadStopsAtTheCapEvenWhenTheSizeSaysLess) {
    WriteRaw("ten.txt", "0123456789");
    EXPECT_EQ(eng::ReadFileChecked(PathOf("ten.txt"), 10).status, eng::FileRead::Status::Ok);
    const eng::FileRead over = eng::ReadFileChecked(PathOf("ten.txt"), 9);
    EXPECT_EQ(over.status, eng::FileRead::Status::TooLarge);
    EXPECT_EQ(over.error, "larger than the 9 bytes such a file may hold");
    EXPECT_TRUE(over.text.empty());
    ASSERT_EQ(fs::file_size("/proc/self/maps"), 0u);
    const eng::FileRead growing = eng::ReadFileChecked("/proc/self/maps", 16);
    EXPECT_EQ(growing.status, eng::FileRead::Status::TooLarge);
    EXPECT_TRUE(growing.text.empty());
}

TEST_F(FilesTest, AFolderThatCannotBeMadeSaysWhy) {
    WriteRaw("plain", "x");
    std::string why;
    EXPECT_FALSE(eng::EnsureDirectory(PathOf("plain"), &why));
    EXPECT_EQ(why, "a file is in the way");
    EXPECT_FALSE(eng::EnsureDirectory(PathOf("plain/below"), &why));
    EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;
    EXPECT_TRUE(eng::EnsureDirectory(PathOf("new/deeper"), &why));
}

TEST_F(FilesTest, AFolderInTheWayFailsTheWriteAndSaysSo) {
    fs::create_directory(PathOf("playerdata.json"));
    EXPECT_FALSE(eng::WriteTextFileAtomic(PathOf("playerdata.json"), "{}"));
    EXPECT_TRUE(fs::is_directory(PathOf("playerdata.json")));
    EXPECT_EQ(Entries(), std::vector<std::string>{"playerdata.json"}) << "no temporary file left";
}

TEST_F(FilesTest, BadFilesNeverReplaceEarlierOnes) {
    const std::string path = PathOf("settings.json");
    WriteRaw("settings.json.bad", "first");
    for (int n = 1; n < 1000; ++n) WriteRaw("settings.json.bad" + std::to_string(n), "earlier");
    WriteRaw("settings.json", "latest");
    const auto moved = eng::MoveAsideAsBad(path);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(*moved, path + ".bad1000");
    EXPECT_EQ(eng::ReadTextFile(path + ".bad1000").value_or(""), "latest");
    EXPECT_EQ(eng::ReadTextFile(path + ".bad999").value_or(""), "earlier");
    EXPECT_EQ(eng::ReadTextFile(path + ".bad").value_or(""), "first");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(eng::MoveAsideAsBad(path).has_value()) << "nothing left to move";
}

// Two writers of one file (two copies of the game, here two threads): every read sees one
// writer's whole content, and no write fails for the other's sake.
TEST(FilesThreaded, ConcurrentWritersOfOneFileNeverMixOrLoseAWrite) {
    const std::string folder =
        (fs::temp_directory_path() / ("spinhole-files-threaded-" + std::to_string(::getpid())))
            .string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = folder + "/playerdata.json";
    constexpr int kWriters = 2;
    constexpr int kWrites = 40;
    constexpr size_t kSize = 64 * 1024;
    std::vector<int> failures(kWriters, 0);
    std::atomic<int> finished{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            const std::string text(kSize, static_cast<char>('a' + w));
            for (int i = 0; i < kWrites; ++i)
                if (!eng::WriteTextFileAtomic(path, text)) ++failures[static_cast<size_t>(w)];
            finished.fetch_add(1);
        });
    }
    int torn = 0;
    while (finished.load() < kWriters) {
        const auto text = eng::ReadTextFile(path);  // nullopt: no write has landed yet
        if (text &&
            (text->size() != kSize || text->find_first_not_of((*text)[0]) != std::string::npos))
            ++torn;
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    const std::string last = eng::ReadTextFile(path).value_or("");
    EXPECT_EQ(last.size(), kSize);
    fs::remove_all(folder);
}

}  // namespace
