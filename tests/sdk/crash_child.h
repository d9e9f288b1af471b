#pragma once
// Child processes for the crash reporter's tests: each forks, starts a game engine on a
// temporary data folder with the reporter on, logs an error and a warning, runs what the test
// adds (threads, a wait at a gate) and then ends as asked: cleanly, by a fatal signal, by
// std::terminate or by a real memory fault. Children never dump core and their error output
// is discarded, so nothing is left outside the folder.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "sdk/crash/local_crash_reporter.h"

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
// ThreadSanitizer holds back a signal raised inside a signal handler until the handler returns.
#if defined(__SANITIZE_THREAD__)
#define SPINHOLE_TEST_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SPINHOLE_TEST_THREAD_SANITIZED 1
#endif
#endif
#ifndef SPINHOLE_TEST_THREAD_SANITIZED
#define SPINHOLE_TEST_THREAD_SANITIZED 0
#endif

namespace spinhole::sdk::crash_test {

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

// A one-way signal between processes: the child waits at it until the parent opens it.
struct Gate {
    int fds[2] = {-1, -1};
    Gate() { EXPECT_EQ(::pipe(fds), 0); }
    ~Gate() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void Open() const { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
    // Async-signal-safe, so that a child may wait here inside its crash report.
    void Wait() const {
        char c;
        while (::read(fds[0], &c, 1) < 0 && errno == EINTR) {
        }
    }
};

inline std::string Read(const fs::path& p) {
    return eng::ReadTextFile(p.string()).value_or("<none>");
}

// The name of a child's own report file.
inline fs::path PendingFileOf(const fs::path& dir, pid_t child) {
    return dir / (std::string(kPendingCrashPrefix) + std::to_string(child) + ".txt");
}

// Ends in std::terminate with an exception in flight, as an exception escaping a thread or a
// noexcept function does (a plain throw here would be caught by the test framework).
[[noreturn]] inline void TerminateWithAnException() {
    try {
        throw std::runtime_error("table missing");
    } catch (...) {
        std::terminate();
    }
}

// A page that faults on any touch, made before the crash (mmap is no call for a handler).
inline volatile int* FaultingAddress() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return static_cast<volatile int*>(page);
}

// The child's life: a game start with the reporter on, an error and a warning logged, what
// the test adds, then the ending asked for.
[[noreturn]] inline void RunChild(const std::string& dataDir, Ending ending,
                                  const std::function<void()>& beforeEnding) {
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
    volatile int* faulting = FaultingAddress();
    if (beforeEnding) beforeEnding();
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
        case Ending::MemoryFault:
            *faulting = 1;
            break;
    }
    ::_exit(99);  // the crash did not end the process
}

// Kept out of line: a report's frames then name the test that started the child at the
// test's own line (clang's inlining of it left no trace of the call in the debug info).
[[gnu::noinline]] inline pid_t StartChild(const std::string& dataDir, Ending ending,
                                          const std::function<void()>& beforeEnding = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) RunChild(dataDir, ending, beforeEnding);
    return pid;
}

inline int WaitFor(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

inline int RunInChild(const std::string& dataDir, Ending ending,
                      const std::function<void()>& beforeEnding = {}) {
    return WaitFor(StartChild(dataDir, ending, beforeEnding));
}

// The process died as it would have without the reporter; under a sanitizer its own
// handler may end it with an exit code after printing its report.
inline bool DiedAsBy(int status, int signal) {
    const bool bySignal = WIFSIGNALED(status) && WTERMSIG(status) == signal;
    const bool sanitizerExit = SPINHOLE_TEST_SANITIZED && WIFEXITED(status) &&
                               WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 99;
    return bySignal || sanitizerExit;
}

// How often `text` occurs in `in`.
inline size_t Occurrences(const std::string& in, const std::string& text) {
    size_t count = 0;
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++count;
    return count;
}

// A whole report: every part once, in order, and its closing line last.
inline ::testing::AssertionResult IsWholeReport(const std::string& report) {
    const char* parts[] = {"Spinhole crash report\n",
                           "\nbuild id: ",
                           "\nreason: ",
                           "\ntime: ",
                           "\nreported errors: 1\n",
                           "\nbacktrace:\n#0 0x",
                           "\nlast error lines:\n[error] config table broken\n"};
    size_t at = 0;
    for (const char* part : parts) {
        if (Occurrences(report, part) != 1)
            return ::testing::AssertionFailure() << "\"" << part << "\" is not there once in:\n"
                                                 << report;
        const size_t found = report.find(part);
        if (found < at)
            return ::testing::AssertionFailure() << "\"" << part << "\" out of order in:\n"
                                                 << report;
        at = found;
    }
    const std::string end = "end of report\n";
    if (Occurrences(report, end) != 1 || report.size() < end.size() ||
        report.compare(report.size() - end.size(), end.size(), end) != 0)
        return ::testing::AssertionFailure() << "no single closing line at the end of:\n" << report;
    return ::testing::AssertionSuccess();
}

}  // namespace spinhole::sdk::crash_test
