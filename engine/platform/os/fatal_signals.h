#pragma once
// The fatal signals (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) as the crash reporter
// (sdk/crash/crash_report_writer.h) meets them: one handler for all of them, run on a spare
// stack and able to take a second signal while it runs, the way back to the handler that was
// there before ours, parts of the handler's work that a fault inside them cuts short instead
// of ending the process, and the backtrace. Everything here but the installation is
// async-signal-safe.
//
// Native builds use sigaction, sigsetjmp and glibc's backtrace; the browser build has no
// signals worth handling: nothing is installed or raised there and it has no backtrace.

#include <cstdint>

namespace eng::os {

// One fatal signal as the handler is told of it.
struct FatalSignal {
    int number = 0;
    // Raised by the processor for the instruction it stopped, which raises it again when it
    // runs again; not sent (kill, raise, abort).
    bool fault = false;
    uintptr_t interruptedAt = 0;  // the instruction the signal stopped; 0 when unknown
    int savedErrno = 0;           // errno when the signal came
};
using FatalSignalHandler = void (*)(const FatalSignal& signal);

// Installs `handler` for every fatal signal, keeping the handlers there before. It runs on a
// spare stack when the thread has none set already (a sanitizer's), so that a stack overflow
// still reaches it, and a fatal signal inside it reaches it again.
void InstallFatalSignalHandlers(FatalSignalHandler handler);

// "SIGSEGV", "SIGABRT", ...; "signal" for any other.
const char* FatalSignalName(int number);
// The signal std::abort ends a process with.
int AbortSignal();

// Puts back the handler that was there before ours and lets `signal` take effect as it would
// have without us: a fault comes back when the handler returns and its instruction runs again,
// with its original details; a sent signal is sent again. Restores errno.
void PassOnToPreviousHandler(const FatalSignal& signal);
// Ends the process with `number` by its default action.
[[noreturn]] void EndWithDefaultAction(int number);

// Runs `part(context)`. A fault inside it, taken to CutRunningPart by the handler, ends the
// part there; returns that signal's number, or 0 when the part ran whole. One at a time.
int RunCuttable(void (*part)(void* context), void* context);
// From the handler, on the thread running a cuttable part: jumps back out of it. Returns
// (doing nothing) when no part is running.
void CutRunningPart(int number);

// The return addresses on this thread's stack, innermost first: how many were written into
// `frames`, or -1 when the build takes no backtraces.
int CaptureBacktrace(void** frames, int capacity);
// The backtrace's unwinder allocates when first used: its first use, ahead of any signal.
void PrepareBacktrace();

// The calling thread's id, unique in the process.
long CurrentThreadId();

// Raw writes for the handler: all of `data` to the open file `fd` (as much as it takes),
// its flush to the disk, the clocks and a short pause.
void WriteFully(int fd, const char* data, uint64_t length);
void SyncToDisk(int fd);
uint64_t MonotonicNanoseconds();
uint64_t SecondsSince1970();
void PauseOneMillisecond();
// Where a report goes without a file of its own.
inline constexpr int kErrorStreamFd = 2;

}  // namespace eng::os
