// The crash-reporting stand-in. Child processes crash on purpose (each fatal signal,
// std::terminate, a real memory fault) inside a temporary data folder; the report they leave
// in their own pending file is checked, then the next start's rename and log line.
#include "sdk/crash/local_crash_reporter.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "tests/sdk/crash_child.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace spinhole::sdk {
namespace {

using namespace crash_test;

// The build id of this test program, as binutils read it from the file.
std::string OwnBuildIdFromTheFile() {
    std::string id;
    // The link is resolved here, not in the command: inside the readelf process /proc/self/exe
    // would name readelf itself.
    const std::string command = "readelf -n '" + fs::read_symlink("/proc/self/exe").string() + "'";
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char line[256];
        // "Build ID: " is 10 characters long, so at + 10 points at the first hex digit. The copy
        // still ends in the line's newline, which is trimmed below.
        while (std::fgets(line, sizeof line, out))
            if (const char* at = std::strstr(line, "Build ID: ")) id = std::string(at + 10);
        ::pclose(out);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    // Stays empty when the command cannot be started or prints no such line; the caller's check of
    // the length turns that into a failure.
    return id;
}

// Each case gets a folder of its own. The child plays the run that crashes, then this same process
// plays the next start in that folder, so the two differ in process id and thus in pending file.
TEST(CrashReport, AChildThatCrashesLeavesItsReportAndTheNextStartKeepsIt) {
    // signal is what the child's wait status must show, reason is what the report must say. They
    // are separate because std::terminate ends the process by SIGABRT but is reported under its
    // own name, and only that case has a detail line to look for.
    struct Case {
        Ending ending;
        int signal;
        const char* reason;
        const char* detail;
    };
    const Case cases[] = {
        {Ending::Segv, SIGSEGV, "SIGSEGV", nullptr},
        {Ending::Abort, SIGABRT, "SIGABRT", nullptr},
        {Ending::Fpe, SIGFPE, "SIGFPE", nullptr},
        {Ending::Ill, SIGILL, "SIGILL", nullptr},
        {Ending::Bus, SIGBUS, "SIGBUS", nullptr},
        {Ending::Terminate, SIGABRT, "std::terminate", "table missing"},
        {Ending::MemoryFault, SIGSEGV, "SIGSEGV", nullptr},
    };
    const std::string buildId = OwnBuildIdFromTheFile();
    // An ASSERT, since the header and frame checks below are built from this id. 40 hex digits are
    // the 20 bytes of a SHA-1 build id.
    ASSERT_EQ(buildId.size(), 40u) << "the test program is linked with a GNU build id";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDir dir;
        // Started and awaited in two steps because the process id is needed afterwards: the
        // pending file is found by it.
        const pid_t child = StartChild(dir.path.string(), c.ending);
        const int status = WaitFor(child);
        EXPECT_TRUE(DiedAsBy(status, c.signal)) << "status " << status;

        const fs::path pending = PendingFileOf(dir.path, child);
        const std::string report = Read(pending);
        // rfind with position 0 tries a match at the start only, so a result of 0 means the report
        // begins with this text, in this order of lines.
        EXPECT_EQ(report.rfind("Spinhole crash report\nversion: 0.1\napp id: test-app\n"
                               "channel: local\nbuild id: " +
                                   buildId + "\nreason: ",
                               0),
                  0u)
            << report;
        EXPECT_TRUE(IsWholeReport(report));
        // Every frame names its module, the offset in it and the module's build id; frames in
        // this program carry the build id of its file.
        static const std::regex frame(
            R"(#\d+ 0x[0-9a-f]+ (\S+)\+0x[0-9a-f]+ \[build id ([0-9a-f]+|none)\] (/\S*)\n)");
        EXPECT_NE(report.find("sdk_tests+0x"), std::string::npos) << report;
        EXPECT_NE(report.find("[build id " + buildId + "] /"), std::string::npos) << report;
        // Counts the lines that begin with '#', whatever their form. The regex must match just as
        // many, so a single frame line lacking its module, offset or build id makes the two
        // numbers differ.
        const size_t frames = Occurrences(report, "\n#");
        EXPECT_GE(frames, 3u) << report;
        EXPECT_EQ(
            static_cast<size_t>(std::distance(
                std::sregex_iterator(report.begin(), report.end(), frame), std::sregex_iterator())),
            frames)
            << report;
        EXPECT_NE(report.find(std::string("\nreason: ") + c.reason + "\n"), std::string::npos);
        // The second search begins one character after the first hit. The terminate case passes
        // through two ways of dying, the handler and then SIGABRT, and must still give one reason.
        EXPECT_EQ(report.find("reason: ", report.find("reason: ") + 1), std::string::npos)
            << "one report only";
        if (c.detail) {
            EXPECT_NE(report.find(std::string("\ndetail: ") + c.detail + "\n"), std::string::npos);
        }
        EXPECT_NE(report.find("\nreported errors: 1\n"), std::string::npos);
        EXPECT_NE(report.find("\nbacktrace:\n"), std::string::npos);
        EXPECT_NE(report.find("last error lines:\n[error] config table broken\nend of report\n"),
                  std::string::npos);

        // The next start: the report is kept under its time, a warning says so, and its own
        // fresh pending file waits, removed again by a clean exit.
        eng::TestLogSink log;
        eng::EngineOptions options;
        options.dataDir = dir.path.string();
        // The engine has to exist before InitWithAppId, which is given no folder: dataDir is how
        // the reporter comes to look where the child crashed. The log sink is older still, so that
        // it hears the warning.
        eng::Engine engine(std::move(options));
        LocalCrashReporter next;
        next.InitWithAppId("test-app");
        const std::string kept = next.lastCrashReport();
        EXPECT_EQ(fs::path(kept).parent_path(), dir.path);
        EXPECT_EQ(fs::path(kept).filename().string().rfind("crash-", 0), 0u) << kept;
        // Keeping a report only renames it; the text must be the same as the child left it.
        EXPECT_EQ(Read(kept), report);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                                 "crash reporter: the last run crashed, its report is " + kept));
        EXPECT_FALSE(fs::exists(pending));
        EXPECT_EQ(next.pendingPath(), PendingFileOf(dir.path, ::getpid()).string());
        EXPECT_EQ(Read(next.pendingPath()), "");
        // Has to come before the folder is listed, or this run's own empty pending file would be
        // counted beside the kept report.
        next.CleanExit();
        EXPECT_EQ(dir.Files(), std::vector<std::string>{fs::path(kept).filename().string()});
    }
}

TEST(CrashReport, ACleanExitLeavesNothingBehind) {
    TempDir dir;
    const int status = RunInChild(dir.path.string(), Ending::CleanExit);
    // WEXITSTATUS has a meaning only for a child that exited, so a child killed by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(dir.Files().empty());
}

TEST(CrashReport, AnEmptyPendingFileIsNoCrashAndNamesNeverCollide) {
    TempDir dir;
    eng::TestLogSink log;
    // Runs killed outright: their empty files, this version's and an older one's, go.
    for (const char* name : {"crash-pending-777.txt", kPendingCrashFile}) {
        EXPECT_TRUE(eng::WriteTextFileAtomic((dir.path / name).string(), ""));
        const LeftCrashReports left = LocalCrashReporter::KeepLeftCrashReports(dir.path.string());
        EXPECT_TRUE(left.kept.empty() && left.stuck.empty()) << name;
        EXPECT_TRUE(dir.Files().empty()) << name;
    }

    // Two reports written in the same second, and one already kept under that second: each
    // gets its own name, whoever renames first.
    timeval stamp[2] = {{1777636800, 0}, {1777636800, 0}};  // 2026-05-01 12:00:00 UTC
    // Takes the plain name of that second, so the numbering of the two reports below must begin at
    // -2.
    EXPECT_TRUE(eng::WriteTextFileAtomic((dir.path / "crash-20260501-120000.txt").string(), "1"));
    for (const char* name : {"crash-pending-12.txt", "crash-pending-13-2.txt"}) {
        const fs::path pending = dir.path / name;
        EXPECT_TRUE(eng::WriteTextFileAtomic(pending.string(), std::string("report of ") + name));
        // Set after the write, which would give the file a new time. The kept name comes from this
        // modification time, in UTC, not from the moment of the rename.
        ASSERT_EQ(::utimes(pending.c_str(), stamp), 0);
    }
    const LeftCrashReports left = LocalCrashReporter::KeepLeftCrashReports(dir.path.string());
    const std::vector<std::string> expected = {(dir.path / "crash-20260501-120000-2.txt").string(),
                                               (dir.path / "crash-20260501-120000-3.txt").string()};
    // Compared as lists, so the order counts too: crash-pending-12 is renamed first and gets -2,
    // crash-pending-13-2 gets -3.
    EXPECT_EQ(left.kept, expected);
    // Runs parallel to kept: entry i tells whether the report at kept[i] lacks its end.
    EXPECT_EQ(left.cutShort, (std::vector<bool>{true, true})) << "no closing line";
    EXPECT_EQ(Read(expected[0]), "report of crash-pending-12.txt");
    EXPECT_EQ(Read(expected[1]), "report of crash-pending-13-2.txt");
    EXPECT_EQ(Read(dir.path / "crash-20260501-120000.txt"), "1");
    EXPECT_EQ(dir.Files().size(), 3u);
    // KeepLeftCrashReports only returns what it found; the warnings checked in the other tests
    // appear when a reporter is initialised.
    EXPECT_TRUE(log.lines().empty());
}

TEST(CrashReport, AReportThatCannotBeRenamedIsKeptAndNotOverwritten) {
    TempDir dir;
    const fs::path pending = dir.path / kPendingCrashFile;
    ASSERT_TRUE(eng::WriteTextFileAtomic(pending.string(), "last run's report\n"));
    timeval stamp[2] = {{1777636800, 0}, {1777636800, 0}};
    ASSERT_EQ(::utimes(pending.c_str(), stamp), 0);
    // Every name the report could take is taken.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string suffix = attempt > 1 ? "-" + std::to_string(attempt) : "";
        std::ofstream(dir.path / ("crash-20260501-120000" + suffix + ".txt")) << "taken";
    }
    eng::TestLogSink log;
    eng::EngineOptions options;
    options.dataDir = dir.path.string();
    eng::Engine engine(std::move(options));
    LocalCrashReporter reporter;
    reporter.InitWithAppId("test-app");
    EXPECT_EQ(reporter.lastCrashReport(), "");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "crash reporter: the last run crashed and its report could not be "
                             "renamed, it stays in " +
                                 pending.string()));
    EXPECT_NE(reporter.pendingPath(), pending.string()) << "this run reports into its own file";
    // Removes this run's own pending file and must leave the stuck report alone, as the next check
    // reads it back.
    reporter.CleanExit();
    EXPECT_EQ(Read(pending), "last run's report\n");
}

TEST(CrashReport, LoggedLinesFromTheReportLevelUpCountAsReportedErrors) {
    LocalCrashReporter reporter;
    std::vector<std::string> heard;
    // The text arrives as a string_view, so each line is copied into heard to be kept past the
    // call.
    reporter.RegisterLogCallback(
        [&](eng::LogLevel, std::string_view text) { heard.emplace_back(text); });
    reporter.InitWithAppId("test-app");  // no engine: reports would go to the error stream
    struct Case {
        eng::LogLevel from;
        uint64_t counted;
    };
    for (const Case& c : {Case{eng::LogLevel::Error, 1}, Case{eng::LogLevel::Warning, 2},
                          Case{eng::LogLevel::Info, 3}}) {
        reporter.ConfigAutoReportLogLevel(c.from);
        // The counter runs on through the rounds, so each round compares a difference: the three
        // add 1, 2 and 3.
        const uint64_t before = reporter.reportedErrors();
        eng::Log::Info("i");
        eng::Log::Warning("w");
        eng::Log::Error("e");
        EXPECT_EQ(reporter.reportedErrors() - before, c.counted) << eng::LogLevelName(c.from);
    }
    reporter.ConfigAutoReportLogLevel(eng::LogLevel::Error);
    // Three rounds of three lines. The level set above limits what counts as an error, not what
    // the handler hears.
    EXPECT_EQ(heard.size(), 9u) << "the game's own handler hears every line";
    reporter.CleanExit();
}

TEST(CrashReport, AReporterThatEndsTakesItsLogHandlerWithIt) {
    // Declared outside the block so that it outlives the reporter: a handler left registered would
    // raise it to 2.
    int heard = 0;
    {
        LocalCrashReporter reporter;
        reporter.RegisterLogCallback([&](eng::LogLevel, std::string_view) { ++heard; });
        eng::Log::Info("while the reporter lives");
    }
    eng::Log::Info("after it ended");
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace spinhole::sdk
