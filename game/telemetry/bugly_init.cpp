/*
 * Sets up crash reporting when the component initialises: the options are applied first, then the
 * reporter is started with its app id, and the exception handler is enabled last.
 */
#include "game/telemetry/bugly_init.h"

#include "engine/core/engine.h"
#include "sdk/crash/crash_reporter.h"

namespace spinhole {

void BuglyInit::OnInit() {
    // With both ids empty, nothing is configured and the object is not kept across scene loads.
    if (buglyAndroidId.empty() && buglyIosId.empty()) return;
    eng::Engine::Get().DontDestroyOnLoad(gameObject());
    sdk::CrashReporter& reporter = sdk::CrashReporting();
    reporter.EnableDebugMode(false);
    reporter.ConfigDefault(channel, {}, {}, 0);
    reporter.ConfigAutoReportLogLevel(eng::LogLevel::Error);
    reporter.ConfigAutoQuitApplication(false);
    reporter.RegisterLogCallback(nullptr);
    reporter.InitWithAppId(buglyAndroidId);
    reporter.EnableExceptionHandler();
}

}  // namespace spinhole
