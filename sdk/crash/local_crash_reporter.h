#pragma once
// The crash-reporting stand-in: reports stay on the player's machine, in the data folder.
//
// Several copies of the game may share one data folder (two windows, a window and the
// simulator, browser tabs), so each copy has a report file of its own, "crash-pending-<id>.txt"
// ("-<id>-<n>" when that name is taken; eng::os::CopyId(): the pid natively, the tab's own in
// the browser), held under an advisory lock for the copy's whole life
// (engine/platform/os/file_lock.h): the kernel drops the lock when the copy ends, however it
// ends, so a file whose lock is free is one its copy left behind.
//
// InitWithAppId first takes over those left files (and the "crash-pending.txt" of older
// versions), each once, under its lock: a filled one is renamed to "crash-<time>.txt" (its
// time of writing, UTC; never over another report) and a warning says so ("cut short" when
// the report has no end, a kill came while it was written); an empty one (a copy killed
// outright) is removed; a live copy's file, locked, is left alone. A left report that cannot
// be renamed stays under its name, with a warning, and is tried again at the next start. Then
// it opens this copy's own file, empty, for this run's report: opened in advance because
// nothing may be opened once the process is dying (crash_report_writer.h). A clean exit
// (normal process end, or CleanExit) removes the file while it is still empty. Without a data
// folder the report goes to the standard error stream.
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

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/os/file_lock.h"
#include "sdk/crash/crash_reporter.h"

namespace spinhole::sdk {

// The one pending file of versions before each copy had its own.
inline constexpr const char* kPendingCrashFile = "crash-pending.txt";
// How each copy's own pending file begins.
inline constexpr const char* kPendingCrashPrefix = "crash-pending-";

// What a start did with the reports that copies no longer running left.
struct LeftCrashReports {
    std::vector<std::string> kept;   // renamed to crash-<time>.txt, in the order taken over
    std::vector<bool> cutShort;      // for each kept one: it has no end
    std::vector<std::string> stuck;  // filled, but could not be renamed: still where they were
};

class LocalCrashReporter final : public CrashReporter {
public:
    LocalCrashReporter() = default;
    ~LocalCrashReporter() override;

    void EnableDebugMode(bool on) override {
        std::lock_guard guard(lock_);
        debug_ = on;
    }
    void ConfigDefault(std::string_view channel, std::string_view version, std::string_view user,
                       int delayMs) override;
    void ConfigAutoReportLogLevel(eng::LogLevel level) override;
    void ConfigAutoQuitApplication(bool quit) override {
        std::lock_guard guard(lock_);
        autoQuit_ = quit;
    }
    void RegisterLogCallback(LogCallback handler) override;
    void InitWithAppId(std::string_view appId) override;
    void EnableExceptionHandler() override;

    // Closes this run's pending file and removes it if nothing was written to it.
    void CleanExit();

    // Where this run's report would go; empty without a data folder.
    const std::string& pendingPath() const { return pendingPath_; }
    // The reports left by earlier runs, as renamed by InitWithAppId.
    const std::vector<std::string>& lastCrashReports() const { return left_.kept; }
    // The last of them; empty when there was none.
    std::string lastCrashReport() const { return left_.kept.empty() ? "" : left_.kept.back(); }
    const std::string& appId() const { return appId_; }
    const std::string& channel() const { return channel_; }
    bool autoQuit() const { return autoQuit_; }
    int delayMs() const { return delayMs_; }
    uint64_t reportedErrors() const;

    // Takes over the pending files in `dataDir` whose copies no longer run: filled ones are
    // renamed to crash-<time>.txt, empty ones removed; locked ones are left alone.
    static LeftCrashReports KeepLeftCrashReports(const std::string& dataDir);

private:
    void Debug(std::string_view text) const;

    // One per process, set up from every engine's thread (engines may run side by side):
    // each call holds the lock.
    mutable std::recursive_mutex lock_;
    bool debug_ = false;
    std::string channel_, version_, user_, appId_;
    int delayMs_ = 0;
    bool autoQuit_ = false;
    LogCallback handler_;
    int logSink_ = 0;
    std::string pendingPath_;
    LeftCrashReports left_;
    std::optional<eng::os::LockedFile> pending_;
    int armedFd_ = -1;  // where reports go: the pending file or the error stream
    bool exitHookSet_ = false;
};

}  // namespace spinhole::sdk
