#pragma once
// The crash-reporting stand-in: reports stay on the player's machine, in the data folder.
//
// InitWithAppId first looks for the report of the last run: a filled "crash-pending.txt" is
// renamed to "crash-<time>.txt" (its time of writing, UTC) and a warning says so. Then it
// opens "crash-pending.txt" afresh, empty, for this run's report: opened in advance because
// nothing may be opened once the process is dying (crash_report_writer.h). A last report that
// cannot be renamed is kept where it is (this run's report, if any, is appended to it). A clean
// exit (normal process end, or CleanExit) closes it and removes it while it is still empty. Without
// a data folder the report goes to the standard error stream.
//
// The log callback counts every line at or above the auto-report level (error by default) as
// a reported error and keeps the last ones for the report. EnableExceptionHandler installs
// the handlers for fatal signals and std::terminate.
//
// Sanitizer builds: the handlers are installed as well and chain to what was there before;
// under AddressSanitizer our report is written first and ASan's handler then prints its own
// and ends the process with its exit code instead of the signal.
//
// One stand-in per process; a later InitWithAppId with another data folder (a test's next
// engine) finishes the previous pending file first.

#include <string>

#include "sdk/crash/crash_reporter.h"

namespace spinhole::sdk {

inline constexpr const char* kPendingCrashFile = "crash-pending.txt";

class LocalCrashReporter final : public CrashReporter {
public:
    LocalCrashReporter() = default;
    ~LocalCrashReporter() override;

    void EnableDebugMode(bool on) override { debug_ = on; }
    void ConfigDefault(std::string_view channel, std::string_view version, std::string_view user,
                       int delayMs) override;
    void ConfigAutoReportLogLevel(eng::LogLevel level) override;
    void ConfigAutoQuitApplication(bool quit) override { autoQuit_ = quit; }
    void RegisterLogCallback(LogCallback handler) override;
    void InitWithAppId(std::string_view appId) override;
    void EnableExceptionHandler() override;

    // Closes this run's pending file and removes it if nothing was written to it.
    void CleanExit();

    // Where this run's report would go; empty without a data folder.
    const std::string& pendingPath() const { return pendingPath_; }
    // The last run's report as renamed by InitWithAppId; empty when there was none.
    const std::string& lastCrashReport() const { return lastCrashReport_; }
    const std::string& appId() const { return appId_; }
    const std::string& channel() const { return channel_; }
    bool autoQuit() const { return autoQuit_; }
    int delayMs() const { return delayMs_; }
    uint64_t reportedErrors() const;

    // Renames a filled pending report in `dataDir` to crash-<time>.txt; returns the new path,
    // or empty when there is none or it could not be renamed. An empty pending file is left
    // for the caller to reuse.
    static std::string KeepLastCrashReport(const std::string& dataDir);

private:
    void Debug(std::string_view text) const;

    bool debug_ = false;
    std::string channel_, version_, user_, appId_;
    int delayMs_ = 0;
    bool autoQuit_ = false;
    LogCallback handler_;
    int logSink_ = 0;
    std::string pendingPath_, lastCrashReport_;
    int pendingFd_ = -1;
    int armedFd_ = -1;  // where reports go: the pending file or the error stream
    bool exitHookSet_ = false;
};

}  // namespace spinhole::sdk
