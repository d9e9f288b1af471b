// The analytics file: batches appended as lines, rotated before a line would pass the cap,
// half a line from a cut-off run moved aside whole, writes cut short taken back to whole
// lines, nothing written while the disk is short of room, every lost line counted, writers
// of several copies rotating one file without tearing or losing a line, and batches that
// wait for a lock that comes later (browser tabs) written to the file as it is then.
#include "sdk/analytics/event_file.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/platform/os/deferred_file_locks.h"
#include "engine/platform/os/native_file_locks.h"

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

TEST_F(EventFileTest, AppendsToTheLastRunsFileAndMovesItsHalfLineAsideWhole) {
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "{\"whole\":1}\n{\"cut"));
    EventFile file(path, 1 << 20);
    file.Append({"{\"next\":2}"});
    EXPECT_EQ(Read(path), "{\"whole\":1}\n{\"next\":2}\n");
    EXPECT_EQ(Read(file.tornPath()), "{\"cut\n");
    EXPECT_EQ(file.tornLines(), 1u);

    // A file that is one torn line, longer than a read of the search for its start.
    const std::string longCut(100000, 'x');
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, longCut));
    file.Append({"{\"after\":3}"});
    EXPECT_EQ(Read(path), "{\"after\":3}\n");
    EXPECT_EQ(Read(file.tornPath()), "{\"cut\n" + longCut + "\n");
    EXPECT_EQ(file.tornLines(), 2u);
    EXPECT_EQ(file.failures(), 0u);
}

// The disk fills in the middle of a batch (here: a file size limit): the whole lines stay,
// the piece of the next one is taken back, and exactly the lines not written are counted.
TEST_F(EventFileTest, AWriteCutShortKeepsWholeLinesAndCountsTheRest) {
    EventFile file(path, 1 << 20, nullptr);
    file.Append({"0123456789"});  // 11 bytes
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 11 + 11 * 3 + 5;  // three more lines and half of the fourth
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    file.Append({"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Read(path), "0123456789\naaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\n");
    EXPECT_EQ(file.failures(), 2u);
    EXPECT_EQ(file.lastError(), EFBIG);
    file.Append({"ffffffffff"});  // room again: it follows the last whole line
    EXPECT_EQ(Read(path), "0123456789\naaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\nffffffffff\n");
    EXPECT_EQ(file.tornLines(), 0u);
}

TEST_F(EventFileTest, WritesNothingWhileTheDiskIsShortOfTheSavesRoom) {
    uint64_t free = kAnalyticsSpareRoom - 1;
    std::string askedAbout;
    EventFile file(path, 1 << 20, [&](const std::string& folder) {
        askedAbout = folder;
        return std::optional<uint64_t>(free);
    });
    file.Append({"a", "b"});
    EXPECT_EQ(askedAbout, dir.string());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(file.shortOfRoom());
    free = kAnalyticsSpareRoom + 3;  // room for the spare megabyte and one line of 2 bytes
    file.Append({"c", "d"});
    EXPECT_FALSE(fs::exists(path));
    free = kAnalyticsSpareRoom + 4;
    file.Append({"e", "f"});
    EXPECT_EQ(Read(path), "e\nf\n");
    EXPECT_FALSE(file.shortOfRoom());
    EXPECT_EQ(file.roomLosses(), 4u);
    EXPECT_EQ(file.failures(), 0u);
}

// Writers of two and three copies (each its own file object and lock file descriptor, on a
// thread of its own) append to one file and rotate it often: every line is kept once, whole.
TEST_F(EventFileTest, CopiesRotatingOneFileKeepEveryLineWhole) {
    eng::os::InstallNativeFileLocks();
    for (const int copies : {2, 3}) {
        SCOPED_TRACE(std::to_string(copies) + " copies");
        fs::remove(path);
        fs::remove(path + ".1");
        constexpr int kBatches = 60, kBatchLines = 10;
        // About 45 bytes a line: the cap is passed once or twice, and the two files hold
        // everything.
        const uint64_t cap = copies * kBatches * kBatchLines * 45 * 3 / 5;
        std::vector<std::thread> writers;
        for (int c = 0; c < copies; ++c) {
            writers.emplace_back([&, c] {
                EventFile file(path, cap);
                for (int b = 0; b < kBatches; ++b) {
                    std::vector<std::string> lines;
                    for (int l = 0; l < kBatchLines; ++l)
                        lines.push_back(nlohmann::json{{"copy", c},
                                                       {"n", b * kBatchLines + l},
                                                       {"pad", "...................."}}
                                            .dump());
                    file.Append(lines);
                    EXPECT_EQ(file.failures(), 0u);
                }
            });
        }
        for (std::thread& writer : writers) writer.join();

        std::set<std::pair<int, int>> seen;
        int lines = 0;
        for (const std::string& name : {path + ".1", path}) {
            std::ifstream in(name);
            for (std::string line; std::getline(in, line); ++lines) {
                const auto json = nlohmann::json::parse(line, nullptr, false);
                ASSERT_FALSE(json.is_discarded()) << "a torn line: " << line;
                seen.emplace(json["copy"].get<int>(), json["n"].get<int>());
            }
        }
        EXPECT_EQ(lines, copies * kBatches * kBatchLines);
        EXPECT_EQ(seen.size(), static_cast<size_t>(copies * kBatches * kBatchLines));
        EXPECT_LE(fs::file_size(path), cap);
    }
    eng::SetFileLocks(nullptr);
}

// Two tabs, each with a folder of its own that it exchanges with the shared storage under the
// page's lock: the stored log is put into the folder, the appends kept for the lock run on it,
// and the folder's log is stored. Neither tab's folder sees the other's lines in between, yet
// the stored log ends with every line of both, once, whole, rotated as one file.
TEST_F(EventFileTest, BatchesKeptForALaterLockAreAppendedToTheStoredLog) {
    static int asked = 0;
    eng::os::InstallDeferredFileLocks([] { ++asked; });
    const fs::path stored = dir / "stored";
    fs::create_directories(stored);
    const std::string logNames[] = {"analytics.jsonl.1", "analytics.jsonl"};
    auto copyLog = [&](const fs::path& from, const fs::path& to) {
        for (const std::string& name : logNames)
            if (fs::exists(from / name))
                fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
    };
    const fs::path tabs[] = {dir / "a", dir / "b"};
    std::unique_ptr<EventFile> files[2];
    for (int t = 0; t < 2; ++t) {
        fs::create_directories(tabs[t]);
        files[t] = std::make_unique<EventFile>((tabs[t] / "analytics.jsonl").string(), 300);
    }
    // 24 lines of 17 bytes: rotated once, and the two files hold them all.
    constexpr int kRounds = 4, kLines = 3;
    for (int round = 0; round < kRounds; ++round) {
        for (int t = 0; t < 2; ++t) {
            std::vector<std::string> lines;
            for (int l = 0; l < kLines; ++l)
                lines.push_back(nlohmann::json{{"tab", t}, {"n", 10 + round * kLines + l}}.dump());
            const std::string before = Read(files[t]->path());
            files[t]->Append(lines);
            EXPECT_EQ(Read(tabs[t] / "analytics.jsonl"), before) << "kept, not written yet";
            EXPECT_EQ(eng::os::DeferredLockWorkWaiting(), 1u);
            if (round == kRounds - 1) files[t].reset();  // the kept batch outlives its file
            copyLog(stored, tabs[t]);
            { const eng::os::DeferredLocksHeld held; }
            copyLog(tabs[t], stored);
            EXPECT_EQ(eng::os::DeferredLockWorkWaiting(), 0u);
        }
    }
    EXPECT_EQ(asked, 2 * kRounds) << "each kept batch asks for the lock";
    {  // while the lock is held an append runs at once
        const eng::os::DeferredLocksHeld held;
        EventFile((stored / "analytics.jsonl").string(), 300).Append({R"({"n":99,"tab":2})"});
        EXPECT_EQ(eng::os::DeferredLockWorkWaiting(), 0u);
    }
    eng::SetFileLocks(nullptr);

    ASSERT_TRUE(fs::exists(stored / "analytics.jsonl.1")) << "rotated";
    std::set<std::pair<int, int>> seen;
    std::string last;
    for (const std::string& name : logNames) {
        const std::string text = Read(stored / name);
        EXPECT_EQ(text.back(), '\n') << name << " ends whole";
        std::istringstream in(text);
        for (std::string line; std::getline(in, line); last = line) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << "a torn line: " << line;
            EXPECT_TRUE(seen.emplace(json["tab"].get<int>(), json["n"].get<int>()).second)
                << "written twice: " << line;
        }
    }
    EXPECT_EQ(seen.size(), 2u * kRounds * kLines + 1) << "every line of both tabs";
    EXPECT_EQ(last, R"({"n":99,"tab":2})");
}

// A tab whose copy to the storage fails (the storage is full) keeps the batches it appended in
// that exchange: its next exchange puts the stored log, which lacks them, into its folder again
// and runs them on it before the batches kept since.
TEST_F(EventFileTest, BatchesOfACopyTheStorageRefusedRunAgainAtTheNextExchange) {
    eng::os::InstallDeferredFileLocks(nullptr);
    const fs::path stored = dir / "stored", tab = dir / "tab";
    fs::create_directories(stored);
    fs::create_directories(tab);
    const std::string name = "analytics.jsonl";
    EventFile file((tab / name).string(), 1 << 20);
    auto exchange = [&](const std::string& line, bool storageTakesIt) {
        file.Append({line});
        if (fs::exists(stored / name))
            fs::copy_file(stored / name, tab / name, fs::copy_options::overwrite_existing);
        { const eng::os::DeferredLocksHeld held; }
        if (storageTakesIt)
            fs::copy_file(tab / name, stored / name, fs::copy_options::overwrite_existing);
        eng::os::DeferredLockWorkStored(storageTakesIt);
    };
    exchange(R"({"n":1})", true);
    exchange(R"({"n":2})", false);
    EXPECT_EQ(eng::os::DeferredLockWorkWaiting(), 1u) << "the refused batch waits again";
    exchange(R"({"n":3})", true);
    EXPECT_EQ(eng::os::DeferredLockWorkWaiting(), 0u);
    eng::SetFileLocks(nullptr);
    EXPECT_EQ(Read(stored / name), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n")
        << "each line once, in order";
}

TEST_F(EventFileTest, CountsLinesItCannotWrite) {
    EventFile file((dir / "missing" / "analytics.jsonl").string(), 1 << 20);
    file.Append({"a", "b"});
    EXPECT_EQ(file.failures(), 2u);
}

}  // namespace
}  // namespace spinhole::sdk
