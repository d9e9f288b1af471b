#pragma once
// The crash-reporting SDK as the game calls it: debug mode, the default configuration,
// the log level from which logged messages are reported, whether to quit after a report,
// the engine-log callback, the start with an application id, and the handler for fatal
// signals and uncaught exceptions.
//
// CrashReporting() is the process's SDK: the local stand-in (local_crash_reporter.h) unless
// a test has put another in with ScopedCrashReporting. Main thread only.

#include <functional>
#include <string_view>

#include "engine/core/log.h"

namespace spinhole::sdk {

class CrashReporter {
public:
    using LogCallback = std::function<void(eng::LogLevel, std::string_view)>;

    virtual ~CrashReporter() = default;
    virtual void EnableDebugMode(bool on) = 0;
    // Empty version and user: none. `delayMs`: how long after the start reports begin.
    virtual void ConfigDefault(std::string_view channel, std::string_view version,
                               std::string_view user, int delayMs) = 0;
    virtual void ConfigAutoReportLogLevel(eng::LogLevel level) = 0;
    virtual void ConfigAutoQuitApplication(bool quit) = 0;
    // Listens to the engine log; `handler` (may be empty) also hears every line.
    virtual void RegisterLogCallback(LogCallback handler) = 0;
    virtual void InitWithAppId(std::string_view appId) = 0;
    virtual void EnableExceptionHandler() = 0;
};

CrashReporter& CrashReporting();

// Routes CrashReporting() to `replacement` while it lives (tests).
class ScopedCrashReporting {
public:
    explicit ScopedCrashReporting(CrashReporter& replacement);
    ~ScopedCrashReporting();
    ScopedCrashReporting(const ScopedCrashReporting&) = delete;
    ScopedCrashReporting& operator=(const ScopedCrashReporting&) = delete;

private:
    CrashReporter* previous_;
};

}  // namespace spinhole::sdk
