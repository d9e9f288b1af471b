#pragma once
// The part of the crash reporter that runs when the process is already dying: on a fatal
// signal (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) or std::terminate it writes one report
// into a file opened in advance, using only async-signal-safe calls (the platform's, in
// engine/platform/os/fatal_signals.h: raw writes, the clocks, the handlers, and the backtrace,
// whose library is loaded beforehand), then puts
// back the handler that was there before and lets the signal take effect as it would have: the
// process dies with the same signal, or a sanitizer's handler (ASan installs one for SIGSEGV
// and SIGBUS) prints its own report after ours.
//
// One report per process, never cut by a second signal: the first fatal signal's thread
// writes it; a fatal signal on another thread meanwhile waits until the first has ended the
// process (and after a long wait ends it with the first signal itself); one sent to the
// writing thread is ignored; a fault inside a part of the report (a smashed stack under the
// backtrace) cuts that part only, says so, and the report goes on.
//
// Everything the report holds is prepared beforehand in fixed storage: the header (version,
// app id, channel), the build id, the loaded modules (each frame of the backtrace names its
// module, the offset in it and the module's build id, which tools/symbolize turns into
// function, file and line), the count of reported errors and the last error lines of the log.

#include <cstdint>
#include <string_view>

namespace spinhole::sdk::crash_report {

// Where the report goes (-1: nowhere) and the text that opens it; reads the loaded modules;
// the count of reported errors and the error lines start afresh. Main thread.
void Prepare(int fd, std::string_view header);
// Stops writing reports to `fd` if it is the one armed (another reporter may have armed its
// own since).
void Disarm(int fd);

// The build id of the executable this code is linked into, as read by Prepare; empty when it
// has none (or in the browser build).
std::string_view buildId();

// One error line for the report's tail (the last few are kept). Any thread.
void RecordErrorLine(std::string_view level, std::string_view text);
void CountReportedError();
uint64_t reportedErrors();

// Installs the signal handlers and the terminate handler once per process.
void InstallHandlers();
bool handlersInstalled();

// Writes the report now, once per process (later calls, and calls while another thread
// writes it, do nothing); `reason` names the signal or "std::terminate", `detail` may be
// null. Async-signal-safe.
void WriteReport(const char* reason, const char* detail);

// Fatal signals that came while the report was written or after it, held back (waited or
// ignored) so that the first one's report stays whole. Async-signal-safe.
uint32_t heldBackSignals();

// Tests: called in the writing thread after each part of the report ("header", "reason",
// "counts", "backtrace", "error lines"), so that a second signal can be sent mid-report.
// Must be async-signal-safe. Null: nothing.
using PartWrittenHook = void (*)(const char* part);
void SetPartWrittenHook(PartWrittenHook hook);
// Tests: the monotonic clock (nanoseconds) by which a held-back signal measures its wait.
using MonotonicClock = uint64_t (*)();
void SetWaitClock(MonotonicClock clock);

}  // namespace spinhole::sdk::crash_report
