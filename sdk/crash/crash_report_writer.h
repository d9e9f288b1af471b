#pragma once
// The part of the crash reporter that runs when the process is already dying: on a fatal
// signal (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) or std::terminate it writes one report
// into a file opened in advance, using only async-signal-safe calls (write, clock_gettime,
// sigaction, raise, and backtrace, whose library is loaded beforehand), then puts back the
// handler that was there before and lets the signal take effect as it would have: the
// process dies with the same signal, or a sanitizer's handler (ASan installs one for SIGSEGV
// and SIGBUS) prints its own report after ours.
//
// Everything the report holds is prepared beforehand in fixed storage: the header (version,
// app id, channel), the count of reported errors and the last error lines of the log.

#include <cstdint>
#include <string_view>

namespace spinhole::sdk::crash_report {

// Where the report goes (-1: nowhere) and the text that opens it; the count of reported
// errors and the error lines start afresh. Main thread.
void Prepare(int fd, std::string_view header);
// Stops writing reports to `fd` if it is the one armed (another reporter may have armed its
// own since).
void Disarm(int fd);

// One error line for the report's tail (the last few are kept). Any thread.
void RecordErrorLine(std::string_view level, std::string_view text);
void CountReportedError();
uint64_t reportedErrors();

// Installs the signal handlers and the terminate handler once per process.
void InstallHandlers();
bool handlersInstalled();

// Writes the report now, once per process (later calls do nothing); `reason` names the
// signal or "std::terminate", `detail` may be null. Async-signal-safe.
void WriteReport(const char* reason, const char* detail);

}  // namespace spinhole::sdk::crash_report
