#include "sdk/crash/local_crash_reporter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/platform/os/fatal_signals.h"
#include "engine/platform/os/process.h"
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

// "crash-pending.txt" (older versions) or "crash-pending-<anything>.txt".
bool IsPendingName(const std::string& name) {
    const std::string prefix = kPendingCrashPrefix;
    return name == kPendingCrashFile ||
           (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".txt") == 0);
}

// A whole report ends with its closing line; one cut by a kill does not.
bool EndsWholly(const eng::os::LockedFile& file, long long size) {
    static constexpr std::string_view kEnd = "end of report\n";
    if (size < static_cast<long long>(kEnd.size())) return false;
    char tail[kEnd.size()];
    const long long n = file.ReadAt(static_cast<uint64_t>(size) - sizeof tail, tail, sizeof tail);
    return n == static_cast<long long>(sizeof tail) && std::string_view(tail, sizeof tail) == kEnd;
}

// This copy's own pending file: named after its id (the pid natively), with a number when a
// file of another copy (with the same pid, in another pid namespace) or an unrenamed report has
// the name.
std::optional<eng::os::LockedFile> CreateOwnPendingFile(const std::string& dataDir) {
    const std::string stem = dataDir + "/" + kPendingCrashPrefix + eng::os::CopyId();
    for (int attempt = 1; attempt < 100; ++attempt) {
        std::string path = stem + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".txt";
        if (auto file = eng::os::LockedFile::CreateNew(path)) return file;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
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
    // The handler may hold what its owner destroys next.
    std::lock_guard guard(lock_);
    if (logSink_) eng::Log::RemoveSink(logSink_);
}

void LocalCrashReporter::ConfigAutoReportLogLevel(eng::LogLevel level) {
    std::lock_guard guard(lock_);
    reportLevel.store(level, std::memory_order_relaxed);
}

void LocalCrashReporter::Debug(std::string_view text) const {
    if (debug_) eng::Log::Info("crash reporter: " + std::string(text));
}

void LocalCrashReporter::ConfigDefault(std::string_view channel, std::string_view version,
                                       std::string_view user, int delayMs) {
    std::lock_guard guard(lock_);
    channel_ = channel;
    version_ = version;
    user_ = user;
    delayMs_ = delayMs;
    Debug("channel " + channel_);
}

void LocalCrashReporter::RegisterLogCallback(LogCallback handler) {
    std::lock_guard guard(lock_);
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
    std::lock_guard guard(lock_);
    return crash_report::reportedErrors();
}

LeftCrashReports LocalCrashReporter::KeepLeftCrashReports(const std::string& dataDir) {
    LeftCrashReports left;
    for (const std::string& name : eng::NamesInFolder(dataDir)) {
        if (!IsPendingName(name)) continue;
        // Locked: its copy is alive (maybe writing its report right now). Gone: another
        // start took it over first.
        std::optional<eng::os::LockedFile> file =
            eng::os::LockedFile::TryLockLeftOver(dataDir + "/" + name);
        if (!file) continue;
        if (file->size() == 0) {
            file->RemoveAndRelease();
            continue;
        }
        const bool whole = EndsWholly(*file, file->size());
        bool renamed = false;
        for (int attempt = 1; attempt < 100 && !renamed; ++attempt) {
            renamed = file->RenameNoReplace(
                CrashFileName(dataDir, static_cast<std::time_t>(file->modifiedTime()), attempt));
            if (!renamed && errno != EEXIST) break;
        }
        if (renamed) {
            left.kept.push_back(file->path());
            left.cutShort.push_back(!whole);
        } else {
            left.stuck.push_back(file->path());
        }
    }
    return left;
}

void LocalCrashReporter::InitWithAppId(std::string_view appId) {
    std::lock_guard guard(lock_);
    appId_ = appId;
    CleanExit();  // a pending file from an earlier start in this process
    const eng::Engine* engine = eng::Engine::Current();
    const std::string dataDir = engine ? engine->dataDir() : std::string();
    left_ = {};
    pendingPath_.clear();
    int fd = eng::os::kErrorStreamFd;
    if (!dataDir.empty()) {
        left_ = KeepLeftCrashReports(dataDir);
        for (size_t i = 0; i < left_.kept.size(); ++i)
            eng::Log::Warning("crash reporter: the last run crashed, its report is " +
                              left_.kept[i] + (left_.cutShort[i] ? " (cut short)" : ""));
        for (const std::string& stuck : left_.stuck)
            eng::Log::Warning(
                "crash reporter: the last run crashed and its report could not "
                "be renamed, it stays in " +
                stuck);
        pending_ = CreateOwnPendingFile(dataDir);
        if (!pending_) {
            eng::Log::Warning("crash reporter: cannot open " + dataDir + "/" + kPendingCrashPrefix +
                              eng::os::CopyId() + ".txt (" + std::strerror(errno) +
                              "), reports go to the error stream");
        } else {
            pendingPath_ = pending_->path();
            fd = pending_->fd();
        }
    }
    std::string header = "Spinhole crash report\nversion: ";
    header += version_.empty() ? SPINHOLE_VERSION : version_;
    header += "\napp id: " + appId_ + "\nchannel: " + channel_ + "\n";
    if (!user_.empty()) header += "user: " + user_ + "\n";
    crash_report::Prepare(fd, header);
    armedFd_ = fd;
    if (!exitHookSet_) {
        exitHookTarget = this;
        std::atexit(CleanExitAtProcessEnd);
        exitHookSet_ = true;
    }
    Debug("started with app id " + appId_);
}

void LocalCrashReporter::EnableExceptionHandler() {
    std::lock_guard guard(lock_);
    crash_report::InstallHandlers();
    Debug("handlers for fatal signals and std::terminate installed");
}

void LocalCrashReporter::CleanExit() {
    std::lock_guard guard(lock_);
    if (armedFd_ >= 0) crash_report::Disarm(armedFd_);
    armedFd_ = -1;
    if (!pending_) return;
    // A filled one holds a report written without the process ending: the next start
    // keeps it.
    if (pending_->size() == 0)
        pending_->RemoveAndRelease();
    else
        pending_->Release();
    pending_.reset();
}

}  // namespace spinhole::sdk
