// Several copies of the game on one data folder: each reports into a file of its own, held
// under a lock while it lives. A clean exit removes only its own file, two crashes give two
// reports, and a start takes over, once, only the files whose copies no longer run.
#include <gtest/gtest.h>

#include "tests/sdk/crash_child.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "sdk/crash/crash_report_writer.h"

namespace spinhole::sdk {
namespace {

using namespace crash_test;

// A start in the parent: takes over what is left, then exits cleanly.
struct Start {
    eng::TestLogSink log;
    std::vector<std::string> kept;
    explicit Start(const fs::path& dir) {
        eng::EngineOptions options;
        options.dataDir = dir.string();
        eng::Engine engine(std::move(options));
        LocalCrashReporter reporter;
        reporter.InitWithAppId("test-app");
        kept = reporter.lastCrashReports();
        reporter.CleanExit();
    }
};

TEST(CrashReportCopies, TwoCopiesCrashingTogetherLeaveTwoWholeReports) {
    TempDir dir;
    Gate ready[2], go;
    pid_t children[2];
    for (int i = 0; i < 2; ++i)
        children[i] = StartChild(dir.path.string(), Ending::MemoryFault, [&, i] {
            ready[i].Open();
            go.Wait();
        });
    for (Gate& g : ready) g.Wait();
    go.Open();
    go.Open();
    for (pid_t child : children) EXPECT_TRUE(DiedAsBy(WaitFor(child), SIGSEGV));
    for (pid_t child : children) EXPECT_TRUE(IsWholeReport(Read(PendingFileOf(dir.path, child))));

    Start next(dir.path);
    ASSERT_EQ(next.kept.size(), 2u);
    EXPECT_NE(next.kept[0], next.kept[1]);
    for (const std::string& kept : next.kept) {
        EXPECT_TRUE(IsWholeReport(Read(kept)));
        EXPECT_TRUE(next.log.Contains(
            eng::LogLevel::Warning, "crash reporter: the last run crashed, its report is " + kept));
    }
    EXPECT_EQ(dir.Files().size(), 2u) << "the two reports, nothing else";
}

TEST(CrashReportCopies, ALiveCopysFileIsLeftAloneEvenWhileItWritesItsReport) {
    TempDir dir;
    Gate aReady, aCrash, aInReport, aFinish, bDone;
    // Copy A waits, then crashes and stops in the middle of its report until told to go on.
    static const Gate* finish = nullptr;
    static const Gate* inReport = nullptr;
    finish = &aFinish;
    inReport = &aInReport;
    const pid_t a = StartChild(dir.path.string(), Ending::Abort, [&] {
        crash_report::SetPartWrittenHook([](const char* part) {
            if (std::string_view(part) != "counts") return;
            inReport->Open();
            finish->Wait();
        });
        aReady.Open();
        aCrash.Wait();
    });
    aReady.Wait();
    const fs::path aFile = PendingFileOf(dir.path, a);
    ASSERT_TRUE(fs::exists(aFile));

    // Copy B exits cleanly: its own file goes, A's stays.
    const pid_t b = StartChild(dir.path.string(), Ending::CleanExit);
    const int bStatus = WaitFor(b);
    EXPECT_TRUE(WIFEXITED(bStatus) && WEXITSTATUS(bStatus) == 0) << bStatus;
    EXPECT_TRUE(fs::exists(aFile));
    EXPECT_FALSE(fs::exists(PendingFileOf(dir.path, b)));

    // A start while A lives, and while A is half-way through its report: A's file is A's.
    {
        Start whileAlive(dir.path);
        EXPECT_TRUE(whileAlive.kept.empty());
        EXPECT_TRUE(whileAlive.log.lines().empty());
    }
    aCrash.Open();
    aInReport.Wait();
    {
        Start whileWriting(dir.path);
        EXPECT_TRUE(whileWriting.kept.empty());
        EXPECT_TRUE(whileWriting.log.lines().empty());
        EXPECT_TRUE(fs::exists(aFile));
    }
    aFinish.Open();
    EXPECT_TRUE(DiedAsBy(WaitFor(a), SIGABRT));

    // The next start keeps A's report, whole; the one after finds nothing more.
    Start next(dir.path);
    ASSERT_EQ(next.kept.size(), 1u);
    EXPECT_TRUE(IsWholeReport(Read(next.kept[0])));
    EXPECT_FALSE(fs::exists(aFile));
    Start after(dir.path);
    EXPECT_TRUE(after.kept.empty());
    EXPECT_TRUE(after.log.lines().empty());
    EXPECT_EQ(dir.Files(), std::vector<std::string>{fs::path(next.kept[0]).filename().string()});
}

TEST(CrashReportCopies, AReportCutByAKillIsKeptAndSaidToBeCutShort) {
    TempDir dir;
    Gate inReport;
    static const Gate* inReportGate = nullptr;
    inReportGate = &inReport;
    const pid_t child = StartChild(dir.path.string(), Ending::Abort, [] {
        crash_report::SetPartWrittenHook([](const char* part) {
            if (std::string_view(part) != "reason") return;
            inReportGate->Open();
            for (;;) ::pause();
        });
    });
    inReport.Wait();
    ::kill(child, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(WaitFor(child)));

    Start next(dir.path);
    ASSERT_EQ(next.kept.size(), 1u);
    EXPECT_TRUE(next.log.Contains(
        eng::LogLevel::Warning,
        "crash reporter: the last run crashed, its report is " + next.kept[0] + " (cut short)"));
    EXPECT_NE(Read(next.kept[0]).find("\nreason: SIGABRT\n"), std::string::npos);
}

}  // namespace
}  // namespace spinhole::sdk
