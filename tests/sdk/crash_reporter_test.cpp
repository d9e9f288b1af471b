// The crash-reporting stand-in. Child processes crash on purpose (each fatal signal,
// std::terminate, a real memory fault) inside a temporary data folder; the report they leave
// in "crash-pending.txt" is checked, then the next start's rename and log line. Children never
// dump core and their error output is discarded, so nothing is left outside the folder.
#include "sdk/crash/local_crash_reporter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SPINHOLE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SPINHOLE_TEST_SANITIZED 1
#endif
#endif
#ifndef SPINHOLE_TEST_SANITIZED
#define SPINHOLE_TEST_SANITIZED 0
#endif

namespace spinhole::sdk {
namespace {

namespace fs = std::filesystem;

enum class Ending { CleanExit, Segv, Abort, Fpe, Ill, Bus, Terminate, MemoryFault };

struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("spinhole-crash-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::vector<std::string> Files() const { return spinhole::testing_support::EntryNames(path); }
};

// Ends in std::terminate with an exception in flight, as an exception escaping a thread or a
// noexcept function does (a plain throw here would be caught by the test framework).
[[noreturn]] void TerminateWithAnException() {
    try {
        throw std::runtime_error("table missing");
    } catch (...) {
        std::terminate();
    }
}

// The child's life: a game start with the reporter on, an error and a warning logged, then
// the ending asked for.
[[noreturn]] void RunChild(const std::string& dataDir, Ending ending) {
    ::prctl(PR_SET_DUMPABLE, 0);  // no core file anywhere
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::alarm(20);  // a hang ends as a failure, not a stuck test
    if (int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    eng::Log::ClearSinks();  // the parent's sinks do not belong here
    eng::EngineOptions options;
    options.dataDir = dataDir;
    eng::Engine engine(std::move(options));
    static LocalCrashReporter reporter;  // outlives the exit hooks
    reporter.ConfigDefault("local", "", "", 0);
    reporter.RegisterLogCallback(nullptr);
    reporter.InitWithAppId("test-app");
    reporter.EnableExceptionHandler();
    eng::Log::Error("config table broken");
    eng::Log::Warning("only a warning");
    switch (ending) {
        case Ending::CleanExit:
            std::exit(0);
        case Ending::Segv:
            ::raise(SIGSEGV);
            break;
        case Ending::Abort:
            std::abort();
        case Ending::Fpe:
            ::raise(SIGFPE);
            break;
        case Ending::Ill:
            ::raise(SIGILL);
            break;
        case Ending::Bus:
            ::raise(SIGBUS);
            break;
        case Ending::Terminate:
            TerminateWithAnException();
        case Ending::MemoryFault: {
            void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
            break;
        }
    }
    ::_exit(99);  // the crash did not end the process
}

int RunInChild(const std::string& dataDir, Ending ending) {
    const pid_t pid = ::fork();
    if (pid == 0) RunChild(dataDir, ending);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string Read(const fs::path& p) {
    return eng::ReadTextFile(p.string()).value_or("<none>");
}

TEST(CrashReport, AChildThatCrashesLeavesItsReportAndTheNextStartKeepsIt) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDir dir;
        const int status = RunInChild(dir.path.string(), c.ending);
        // The process dies as it would have without the reporter; under a sanitizer its own
        // handler may end it with an exit code after printing its report.
        const bool diedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == c.signal;
        const bool sanitizerExit = SPINHOLE_TEST_SANITIZED && WIFEXITED(status) &&
                                   WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 99;
        EXPECT_TRUE(diedBySignal || sanitizerExit) << "status " << status;

        const std::string report = Read(dir.path / kPendingCrashFile);
        EXPECT_EQ(report.rfind("Spinhole crash report\nversion: 0.1\napp id: test-app\n"
                               "channel: local\nreason: ",
                               0),
                  0u)
            << report;
        EXPECT_NE(report.find(std::string("\nreason: ") + c.reason + "\n"), std::string::npos);
        EXPECT_EQ(report.find("reason: ", report.find("reason: ") + 1), std::string::npos)
            << "one report only";
        if (c.detail) {
            EXPECT_NE(report.find(std::string("\ndetail: ") + c.detail + "\n"), std::string::npos);
        }
        EXPECT_NE(report.find("\nreported errors: 1\n"), std::string::npos);
        EXPECT_NE(report.find("\nbacktrace:\n"), std::string::npos);
        EXPECT_NE(report.find("last error lines:\n[error] config table broken\nend of report\n"),
                  std::string::npos);

        // The next start: the report is kept under its time, a warning says so, and a fresh
        // pending file waits, removed again by a clean exit.
        eng::TestLogSink log;
        eng::EngineOptions options;
        options.dataDir = dir.path.string();
        eng::Engine engine(std::move(options));
        LocalCrashReporter next;
        next.InitWithAppId("test-app");
        const std::string kept = next.lastCrashReport();
        EXPECT_EQ(fs::path(kept).parent_path(), dir.path);
        EXPECT_EQ(fs::path(kept).filename().string().rfind("crash-", 0), 0u) << kept;
        EXPECT_EQ(Read(kept), report);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                                 "crash reporter: the last run crashed, its report is " + kept));
        EXPECT_EQ(Read(dir.path / kPendingCrashFile), "");
        next.CleanExit();
        EXPECT_EQ(dir.Files(), std::vector<std::string>{fs::path(kept).filename().string()});
    }
}

TEST(CrashReport, ACleanExitLeavesNothingBehind) {
    TempDir dir;
    const int status = RunInChild(dir.path.string(), Ending::CleanExit);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(dir.Files().empty());
}

TEST(CrashReport, AnEmptyPendingFileIsNoCrashAndNamesNeverCollide) {
    TempDir dir;
    const fs::path pending = dir.path / kPendingCrashFile;
    eng::TestLogSink log;
    EXPECT_TRUE(eng::WriteTextFileAtomic(pending.string(), ""));  // a run killed outright
    EXPECT_EQ(LocalCrashReporter::KeepLastCrashReport(dir.path.string()), "");
    EXPECT_TRUE(fs::exists(pending));

    // Two reports written in the same second: the second gets its own name.
    EXPECT_TRUE(eng::WriteTextFileAtomic(pending.string(), "report 2"));
    timeval stamp[2] = {{1777636800, 0}, {1777636800, 0}};  // 2026-05-01 12:00:00 UTC
    ASSERT_EQ(::utimes(pending.c_str(), stamp), 0);
    EXPECT_TRUE(eng::WriteTextFileAtomic((dir.path / "crash-20260501-120000.txt").string(), "1"));
    const std::string kept = LocalCrashReporter::KeepLastCrashReport(dir.path.string());
    EXPECT_EQ(kept, (dir.path / "crash-20260501-120000-2.txt").string());
    EXPECT_EQ(Read(kept), "report 2");
    EXPECT_FALSE(fs::exists(pending));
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
    reporter.CleanExit();
    EXPECT_EQ(Read(pending), "last run's report\n");
}

TEST(CrashReport, LoggedLinesFromTheReportLevelUpCountAsReportedErrors) {
    LocalCrashReporter reporter;
    std::vector<std::string> heard;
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
        const uint64_t before = reporter.reportedErrors();
        eng::Log::Info("i");
        eng::Log::Warning("w");
        eng::Log::Error("e");
        EXPECT_EQ(reporter.reportedErrors() - before, c.counted) << eng::LogLevelName(c.from);
    }
    reporter.ConfigAutoReportLogLevel(eng::LogLevel::Error);
    EXPECT_EQ(heard.size(), 9u) << "the game's own handler hears every line";
    reporter.CleanExit();
}

}  // namespace
}  // namespace spinhole::sdk
