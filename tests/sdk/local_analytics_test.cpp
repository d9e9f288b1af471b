// The analytics stand-in: one device id per data folder, the line written for each event,
// when batches are asked for (size, age on a stepped clock, flush, end), events outside a
// start, drops reported from the main thread, and the file written by the real worker.
#include "sdk/analytics/local_analytics.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "sdk/analytics/device_id.h"

namespace spinhole::sdk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Keeps each Append as its own entry, so tests can check where batches were cut as well as which
// lines came. It has no lock: the fixture pairs it with the pumped writer.
class RecordingSink : public EventSink {
public:
    std::vector<Lines> batches;
    void Append(const Lines& lines) override { batches.push_back(lines); }
};

// A folder named after the process and the running test, so tests run side by side do not share
// files. It has to be made while a test is running, as GoogleTest has no current test info
// otherwise.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("spinhole-analytics-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() {
        // Clears what an earlier run with the same process id and test name may have left, or the
        // device id test could start from an old id.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// 2026-05-01T12:00:00.250Z, stepped by hand.
struct SteppedClock {
    std::chrono::system_clock::time_point now{1777636800000ms + 250ms};
    // The function reads this object at each call, so a test moves time by adding to now; the
    // clock must outlive the analytics that holds the function.
    LocalAnalyticsOptions::Clock fn() {
        return [this] { return now; };
    }
};

// The options point into this fixture (clock and sink), so each test makes its LocalAnalytics as a
// local, which is destroyed before these members. The folder is declared first and is therefore
// removed last.
struct LocalAnalyticsTest : ::testing::Test {
    TempDir dir;
    SteppedClock clock;
    RecordingSink sink;
    eng::TestLogSink log;

    // Nothing here depends on a thread or on real time: the pumped writer hands lines over during
    // the test's own calls, and three events or ten stepped seconds make a batch due.
    LocalAnalyticsOptions Options() {
        LocalAnalyticsOptions o;
        o.dataDir = dir.path.string();
        o.writer = EventWriterKind::Pumped;
        o.clock = clock.fn();
        o.sink = &sink;
        o.batchSize = 3;
        o.maxBatchDelay = 10s;
        return o;
    }
    size_t Written() const {
        size_t n = 0;
        for (const Lines& b : sink.batches) n += b.size();
        return n;
    }
};

TEST_F(LocalAnalyticsTest, KeepsOneDeviceIdPerDataFolderAndReplacesABrokenOne) {
    std::string first, second;
    {
        // The first two instances live in blocks of their own, so each is gone before the next one
        // reads the same folder.
        LocalAnalytics a(Options());
        a.Start("app", "local");
        first = a.DeviceId();
        a.End();
    }
    {
        LocalAnalytics b(Options());
        b.Start("app", "local");
        second = b.DeviceId();
    }
    EXPECT_TRUE(IsValidDeviceId(first)) << first;
    EXPECT_EQ(first, second);

    const std::string file = (dir.path / kDeviceIdFile).string();
    // Put in place after the valid id was read twice. The third instance must then move this text
    // to the .bad file, store a fresh id with a newline after it, and warn once it has given up on
    // the old one.
    ASSERT_TRUE(eng::WriteTextFileAtomic(file, "not an id\n"));
    LocalAnalytics c(Options());
    c.Start("app", "local");
    EXPECT_TRUE(IsValidDeviceId(c.DeviceId()));
    EXPECT_NE(c.DeviceId(), first);
    EXPECT_EQ(eng::ReadTextFile(file + ".bad"), "not an id\n");
    EXPECT_EQ(eng::ReadTextFile(file), c.DeviceId() + "\n");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "analytics: device id file unreadable, a new id is made: " + file));
}

TEST_F(LocalAnalyticsTest, EachEventIsOneLineWithTimeDeviceIdEventAndParams) {
    LocalAnalytics a(Options());
    a.Start("app", "local");
    a.RegisterAccount(a.DeviceId());
    EXPECT_EQ(a.accountId(), a.DeviceId());
    // The keys are not in alphabetical order, and the expected line has them in this same order,
    // so sorting them on the way out would fail the test.
    const EventParams run = {{"score", "0-50"}, {"round", "2"}, {"hasRelife", "False"}};
    a.CustomEvent("游戏结束", &run);
    clock.now += 1500ms;
    // A null params pointer is allowed and is written as an empty object, not left out.
    a.CustomEvent("开始按钮", nullptr);
    a.End();
    const std::string id = a.DeviceId();
    // Two events stay below the batch size of three and nothing pumps, so End writes both as one
    // batch. The second time is 00.250 plus 1500 ms, which is 01.750.
    EXPECT_EQ(
        sink.batches,
        (std::vector<Lines>{{
            R"({"time":"2026-05-01T12:00:00.250Z","deviceId":")" + id +
                R"(","eventId":"游戏结束","params":{"score":"0-50","round":"2","hasRelife":"False"}})",
            R"({"time":"2026-05-01T12:00:01.750Z","deviceId":")" + id +
                R"(","eventId":"开始按钮","params":{}})",
        }}));
}

TEST_F(LocalAnalyticsTest, BatchesAreAskedForBySizeByAgeOnFlushAndAtTheEnd) {
    LocalAnalytics a(Options());
    a.Start("app", "local");
    a.CustomEvent("1", nullptr);
    a.CustomEvent("2", nullptr);
    a.Pump();
    EXPECT_EQ(Written(), 0u);
    a.CustomEvent("3", nullptr);  // the batch is full
    a.Pump();
    EXPECT_EQ(Written(), 3u);

    a.CustomEvent("4", nullptr);
    // One millisecond under the limit of 10 s, counted from event 4, so this Pump must write
    // nothing; the next step lands exactly on the limit, which already counts as due.
    clock.now += 9999ms;
    a.Pump();
    EXPECT_EQ(Written(), 3u);
    clock.now += 1ms;  // the oldest waiting event is now 10 s old
    a.Pump();
    EXPECT_EQ(Written(), 4u);

    a.CustomEvent("5", nullptr);
    // Flush asks for the batch before it is full or old; with the pumped writer the line is
    // expected after the Pump that follows.
    a.Flush();  // focus lost
    a.Pump();
    EXPECT_EQ(Written(), 5u);

    a.CustomEvent("6", nullptr);
    a.End();
    EXPECT_EQ(Written(), 6u);
    // The batches are {1, 2, 3}, {4}, {5} and {6}: one each for size, age, flush and end.
    EXPECT_EQ(sink.batches.size(), 4u);
    EXPECT_EQ(a.writerStats().written, 6u);
}

TEST_F(LocalAnalyticsTest, EventsOutsideAStartAreCountedAndNotKept) {
    LocalAnalytics a(Options());
    a.CustomEvent("before", nullptr);
    a.Start("app", "local");
    a.CustomEvent("kept", nullptr);
    a.End();
    a.CustomEvent("after", nullptr);
    // One event came before Start and one after End; both are counted here, and neither reaches
    // the sink.
    EXPECT_EQ(a.notKept(), 2u);
    ASSERT_EQ(Written(), 1u);
    EXPECT_NE(sink.batches[0][0].find("\"kept\""), std::string::npos);
}

TEST_F(LocalAnalyticsTest, DroppedEventsAreReportedOnceFromTheMainThread) {
    LocalAnalyticsOptions o = Options();
    // The queue holds two lines while a batch would need a hundred, so no batch falls due by size
    // and the third event finds the queue full.
    o.queueCapacity = 2;
    o.batchSize = 100;
    LocalAnalytics a(o);
    a.Start("app", "local");
    for (int i = 0; i < 3; ++i) a.CustomEvent("e", nullptr);
    a.Pump();
    // The second Pump has no new drop to tell of, so the warning count below must stay at 1.
    a.Pump();
    EXPECT_EQ(a.writerStats().dropped, 1u);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "analytics: 1 events dropped, the writer's queue was full"));
    a.End();
    // The first two lines are compared with themselves, so this checks the shape: one batch, two
    // events, then the drop mark at the place where the third was lost.
    EXPECT_EQ(sink.batches,
              (std::vector<Lines>{{sink.batches[0][0], sink.batches[0][1], "{\"dropped\":1}"}}));
}

// Every line lost on the way to the file is reported once, with its count and its cause.
TEST_F(LocalAnalyticsTest, LostLinesAreReportedExactlyByWhatLostThem) {
    const std::string path = (dir.path / kAnalyticsFile).string();
    // The file starts with one whole line and one without its end, as a write stopped halfway
    // would leave it. The whole line must stay; the cut one must go to the .torn file.
    ASSERT_TRUE(eng::WriteTextFileAtomic(path, "{\"whole\":1}\n{\"cut"));
    uint64_t free = 64u << 20;
    LocalAnalyticsOptions o = Options();
    o.sink = nullptr;  // the real file
    // Captures free by reference, so each later assignment changes the disk space the writer is
    // told of.
    o.freeSpace = [&](const std::string&) { return std::optional<uint64_t>(free); };
    LocalAnalytics a(o);
    a.Start("app", "local");
    for (int i = 0; i < 3; ++i) a.CustomEvent("e", nullptr);  // a batch of three
    a.Pump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "analytics: 1 lines lost, cut off by a "
                             "stopped write; kept them in " +
                                 path + ".torn"));
    // One byte under the spare room. The six events are two batches' worth, yet they are expected
    // as a single loss of 6 lines, next to the warning that writing stopped.
    free = kAnalyticsSpareRoom - 1;
    for (int i = 0; i < 6; ++i) a.CustomEvent("e", nullptr);
    a.Pump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "analytics: 6 lines lost, not written while less than 1 MiB is free "
                             "beside " +
                                 path + " (the room is left to the saves)"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "analytics: stopped writing " + path +
                                                         ", less than 1 MiB is free on its disk"));
    free = 64u << 20;
    a.CustomEvent("e", nullptr);
    a.End();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "analytics: writing " + path + " again"));
    // The four are: the cut line, the six lost lines, the stop, and the new start.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 4);

    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    // The whole line from before, the first batch of three, and the one event sent after space
    // came back; the six lost lines leave no trace in the file.
    EXPECT_EQ(lines, 1 + 3 + 1);
}

TEST(LocalAnalyticsTime, FormatsUtcWithMilliseconds) {
    struct Case {
        std::chrono::milliseconds sinceEpoch;
        const char* text;
    };
    for (const Case& c :
         {Case{0ms, "1970-01-01T00:00:00.000Z"}, Case{951782400999ms, "2000-02-29T00:00:00.999Z"},
          Case{-1ms, "1969-12-31T23:59:59.999Z"}}) {
        EXPECT_EQ(LocalAnalytics::FormatTime(std::chrono::system_clock::time_point(c.sinceEpoch)),
                  c.text);
    }
}

TEST(LocalAnalyticsThreaded, TheWorkerWritesEveryEventToTheDataFolderByTheEnd) {
    TempDir dir;
    LocalAnalyticsOptions o;
    o.dataDir = dir.path.string();
    o.writer = EventWriterKind::Background;
    o.batchSize = 8;
    LocalAnalytics a(o);
    a.Start("app", "local");
    EXPECT_EQ(a.filePath(), (dir.path / kAnalyticsFile).string());
    for (int i = 0; i < 50; ++i) {
        const EventParams params = {{"i", std::to_string(i)}};
        a.CustomEvent("event", &params);
        // Asked for after 21 events, which is no multiple of the batch size 8, so a batch is cut
        // short in the middle of the run.
        if (i == 20) a.Flush();
    }
    a.End();
    // Read right after End with no waiting, so End must return only once the worker has written
    // everything.
    std::ifstream in(a.filePath());
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        auto json = nlohmann::json::parse(line);
        EXPECT_EQ(json["params"]["i"], std::to_string(n));
        EXPECT_EQ(json["deviceId"], a.DeviceId());
    }
    // The loop alone would pass on a missing or short file, so the count has to be checked too.
    EXPECT_EQ(n, 50);
    EXPECT_EQ(a.writerStats().dropped, 0u);
}

}  // namespace
}  // namespace spinhole::sdk
