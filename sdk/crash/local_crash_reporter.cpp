/*
 * Keeps one crash file open for the whole run, so that a dying process only has to write to it. A
 * start closes the earlier file, renames a filled one left behind, opens the pending file and
 * passes its descriptor and a header to crash_report, which writes the report. Log lines reach the
 * same report through a sink that touches only static or copied state, since it may run on any
 * thread. CleanExit, called by hand, by a new start or at process end, disarms the descriptor and
 * deletes the file if it is still empty.
 */
#include "sdk/crash/local_crash_reporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "sdk/crash/crash_report_writer.h"

#ifndef SPINHOLE_VERSION
#define SPINHOLE_VERSION "unknown"
#endif

namespace spinhole::sdk {
namespace {

// atexit passes no argument, so the hook finds its reporter here; the destructor clears it so the
// hook never calls a dead one.
LocalCrashReporter* exitHookTarget = nullptr;
// Read by log writers on any thread; static so that the log sink never points into a
// reporter that has gone (the sink stays for the process's life).
std::atomic<eng::LogLevel> reportLevel{eng::LogLevel::Error};

void CleanExitAtProcessEnd() {
    if (exitHookTarget) exitHookTarget->CleanExit();
}

// The first attempt has no suffix; attempt 2 ends in "-2.txt", which separates reports written in
// the same second.
std::string CrashFileName(const std::string& dataDir, std::time_t when, int attempt) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string name = dataDir + "/crash-" + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".txt";
}

}  // namespace

LocalCrashReporter::~LocalCrashReporter() {
    if (exitHookTarget == this) exitHookTarget = nullptr;
    // The log sink stays: the log may already be gone when a static reporter ends.
}

void LocalCrashReporter::ConfigAutoReportLogLevel(eng::LogLevel level) {
    reportLevel.store(level, std::memory_order_relaxed);
}

void LocalCrashReporter::Debug(std::string_view text) const {
    if (debug_) eng::Log::Info("crash reporter: " + std::string(text));
}

void LocalCrashReporter::ConfigDefault(std::string_view channel, std::string_view version,
                                       std::string_view user, int delayMs) {
    channel_ = channel;
    version_ = version;
    user_ = user;
    delayMs_ = delayMs;
    Debug("channel " + channel_);
}

void LocalCrashReporter::RegisterLogCallback(LogCallback handler) {
    // Without this, registering again would leave two sinks and count each reported line twice.
    if (logSink_) eng::Log::RemoveSink(logSink_);
    // Log lines may come from any thread: the sink reads only the level (atomic) and its own
    // copy of the handler.
    logSink_ = eng::Log::AddSink(
        [handler = std::move(handler)](eng::LogLevel level, std::string_view text) {
            if (level >= reportLevel.load(std::memory_order_relaxed)) {
                crash_report::CountReportedError();
                crash_report::RecordErrorLine(eng::LogLevelName(level), text);
            }
            if (handler) handler(level, text);
        });
}

uint64_t LocalCrashReporter::reportedErrors() const {
    return crash_report::reportedErrors();
}

std::string LocalCrashReporter::KeepLastCrashReport(const std::string& dataDir) {
    const std::string pending = dataDir + "/" + kPendingCrashFile;
    struct stat info {};
    if (::stat(pending.c_str(), &info) != 0 || info.st_size == 0) return {};
    // Tries up to 99 names and skips those taken, so an earlier report is not replaced. If all are
    // taken, the report stays in the pending file.
    for (int attempt = 1; attempt < 100; ++attempt) {
        std::string kept = CrashFileName(dataDir, info.st_mtime, attempt);
        if (eng::FileExists(kept)) continue;
        if (!eng::RenameFile(pending, kept)) return {};
        return kept;
    }
    return {};
}

void LocalCrashReporter::InitWithAppId(std::string_view appId) {
    appId_ = appId;
    // Must come before pendingPath_ is cleared, because CleanExit deletes by that path.
    CleanExit();  // a pending file from an earlier start in this process
    const eng::Engine* engine = eng::Engine::Current();
    const std::string dataDir = engine ? engine->dataDir() : std::string();
    lastCrashReport_.clear();
    pendingPath_.clear();
    int fd = STDERR_FILENO;
    if (!dataDir.empty()) {
        lastCrashReport_ = KeepLastCrashReport(dataDir);
        if (!lastCrashReport_.empty())
            eng::Log::Warning("crash reporter: the last run crashed, its report is " +
                              lastCrashReport_);
        pendingPath_ = dataDir + "/" + kPendingCrashFile;
        struct stat left {};
        const bool unkept = ::stat(pendingPath_.c_str(), &left) == 0 && left.st_size > 0;
        if (unkept)
            eng::Log::Warning(
                "crash reporter: the last run crashed and its report could not "
                "be renamed, it stays in " +
                pendingPath_);
        // Truncating is right only when no unkept report is inside; otherwise appending preserves
        // it, and its size later stops CleanExit from deleting the file.
        pendingFd_ = ::open(pendingPath_.c_str(),
                            O_WRONLY | O_CREAT | O_CLOEXEC | (unkept ? O_APPEND : O_TRUNC), 0644);
        if (pendingFd_ < 0) {
            eng::Log::Warning("crash reporter: cannot open " + pendingPath_ +
                              ", reports go to the error stream");
            pendingPath_.clear();
        } else {
            fd = pendingFd_;
        }
    }
    std::string header = "Spinhole crash report\nversion: ";
    header += version_.empty() ? SPINHOLE_VERSION : version_;
    header += "\napp id: " + appId_ + "\nchannel: " + channel_ + "\n";
    if (!user_.empty()) header += "user: " + user_ + "\n";
    // Prepare copies the header into fixed storage, cut at 1024 bytes, so this local string may go
    // afterwards.
    crash_report::Prepare(fd, header);
    armedFd_ = fd;
    // Registered once per reporter, however often it starts. Exit functions run in reverse order,
    // so for a static reporter this runs before its destructor.
    if (!exitHookSet_) {
        exitHookTarget = this;
        std::atexit(CleanExitAtProcessEnd);
        exitHookSet_ = true;
    }
    Debug("started with app id " + appId_);
}

void LocalCrashReporter::EnableExceptionHandler() {
    crash_report::InstallHandlers();
    Debug("handlers for fatal signals and std::terminate installed");
}

void LocalCrashReporter::CleanExit() {
    // Disarm before closing, or a crash in between could write to a closed or reused descriptor.
    // The error stream is disarmed too but never closed, as pendingFd_ is then -1.
    if (armedFd_ >= 0) crash_report::Disarm(armedFd_);
    armedFd_ = -1;
    if (pendingFd_ < 0) return;
    struct stat info {};
    const bool empty = ::fstat(pendingFd_, &info) == 0 && info.st_size == 0;
    ::close(pendingFd_);
    pendingFd_ = -1;
    if (empty) ::unlink(pendingPath_.c_str());
}

}  // namespace spinhole::sdk
