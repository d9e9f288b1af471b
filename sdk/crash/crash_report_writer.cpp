#include "sdk/crash/crash_report_writer.h"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>  // the browser build has no backtrace and no signals worth handling
#endif
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

namespace spinhole::sdk::crash_report {
namespace {

constexpr size_t kHeaderSize = 1024;
constexpr size_t kErrorLines = 8;
constexpr size_t kErrorLineSize = 256;

// Fixed storage read by the handler; nothing here is allocated once armed.
std::atomic<int> reportFd{-1};
char header[kHeaderSize];
std::atomic<size_t> headerLength{0};
std::atomic<bool> reportWritten{false};
std::atomic<uint64_t> errorCount{0};

char errorLines[kErrorLines][kErrorLineSize];
std::atomic<size_t> errorLineLengths[kErrorLines];
std::atomic<uint64_t> errorLinesRecorded{0};
std::mutex errorLineMutex;  // between log writers; the handler only reads

std::terminate_handler previousTerminate = nullptr;
std::atomic<bool> installed{false};

void WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}

void WriteNumber(int fd, uint64_t value) {
    char digits[24];
    size_t i = sizeof digits;
    do {
        digits[--i] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && i > 0);
    WriteAll(fd, digits + i, sizeof digits - i);
}

#ifndef __EMSCRIPTEN__
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kMaxFrames = 64;
struct sigaction previousActions[NSIG];
alignas(16) char alternateStack[64 * 1024];

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "signal";
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    WriteReport(SignalName(sig), nullptr);
    // Chain: the handler that was there before ours (the default, or a sanitizer's) takes
    // the signal as it would have without us.
    ::sigaction(sig, &previousActions[sig], nullptr);
    errno = savedErrno;
    // A fault raised by the processor comes back when the faulting instruction runs again
    // on return, with its original details; anything sent (kill, raise, abort) is sent again.
    if (info && info->si_code > 0 && sig != SIGABRT) return;
    ::raise(sig);
}
#endif

[[noreturn]] void OnTerminate() {
    const char* detail = nullptr;
    std::string what;  // not a signal handler: the exception's text may be read here
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
            detail = what.c_str();
        } catch (...) {
            detail = "an exception that is not a std::exception";
        }
    }
    WriteReport("std::terminate", detail);
    if (previousTerminate) previousTerminate();
    std::abort();
}

}  // namespace

void Prepare(int fd, std::string_view text) {
    // The count and the error lines are this start's.
    {
        std::lock_guard lock(errorLineMutex);
        errorLinesRecorded.store(0, std::memory_order_release);
    }
    errorCount.store(0, std::memory_order_relaxed);
    const size_t length = std::min(text.size(), kHeaderSize);
    std::memcpy(header, text.data(), length);
    headerLength.store(length, std::memory_order_release);
    reportFd.store(fd, std::memory_order_release);
#ifndef __EMSCRIPTEN__
    // backtrace() loads its unwinder on first use, which allocates: do that now, not in
    // the handler.
    void* frames[4];
    ::backtrace(frames, 4);
#endif
}

void Disarm(int fd) {
    reportFd.compare_exchange_strong(fd, -1, std::memory_order_acq_rel);
}

void RecordErrorLine(std::string_view level, std::string_view text) {
    std::lock_guard lock(errorLineMutex);
    const uint64_t index = errorLinesRecorded.load(std::memory_order_relaxed);
    char* line = errorLines[index % kErrorLines];
    size_t length = 0;
    auto append = [&](std::string_view part) {
        const size_t n = std::min(part.size(), kErrorLineSize - 1 - length);
        std::memcpy(line + length, part.data(), n);
        length += n;
    };
    append("[");
    append(level);
    append("] ");
    append(text);
    line[length++] = '\n';
    errorLineLengths[index % kErrorLines].store(length, std::memory_order_release);
    errorLinesRecorded.store(index + 1, std::memory_order_release);
}

void CountReportedError() {
    errorCount.fetch_add(1, std::memory_order_relaxed);
}

uint64_t reportedErrors() {
    return errorCount.load(std::memory_order_relaxed);
}

void WriteReport(const char* reason, const char* detail) {
    if (reportWritten.exchange(true)) return;  // one report per process
    const int fd = reportFd.load(std::memory_order_acquire);
    if (fd < 0) return;
    WriteAll(fd, header, headerLength.load(std::memory_order_acquire));
    WriteText(fd, "reason: ");
    WriteText(fd, reason);
    WriteText(fd, "\n");
    if (detail) {
        WriteText(fd, "detail: ");
        WriteText(fd, detail);
        WriteText(fd, "\n");
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    WriteText(fd, "time: ");
    WriteNumber(fd, static_cast<uint64_t>(now.tv_sec));
    WriteText(fd, " (seconds since 1970, UTC)\nreported errors: ");
    WriteNumber(fd, reportedErrors());
    WriteText(fd, "\nbacktrace:\n");
#ifndef __EMSCRIPTEN__
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
#else
    WriteText(fd, "(not available in the browser build)\n");
#endif
    WriteText(fd, "last error lines:\n");
    const uint64_t recorded = errorLinesRecorded.load(std::memory_order_acquire);
    const uint64_t first = recorded > kErrorLines ? recorded - kErrorLines : 0;
    for (uint64_t i = first; i < recorded; ++i) {
        const size_t slot = i % kErrorLines;
        WriteAll(fd, errorLines[slot], errorLineLengths[slot].load(std::memory_order_acquire));
    }
    WriteText(fd, "end of report\n");
    ::fsync(fd);
}

void InstallHandlers() {
    if (installed.exchange(true)) return;
    previousTerminate = std::set_terminate(OnTerminate);
#ifndef __EMSCRIPTEN__
    // A stack overflow leaves no stack to run the handler on: give this thread a spare one,
    // unless one is set already (a sanitizer's).
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t spare{};
        spare.ss_sp = alternateStack;
        spare.ss_size = sizeof alternateStack;
        ::sigaltstack(&spare, nullptr);
    }
    for (int sig : kFatalSignals) {
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, &previousActions[sig]);
    }
#endif
}

bool handlersInstalled() {
    return installed.load();
}

}  // namespace spinhole::sdk::crash_report
