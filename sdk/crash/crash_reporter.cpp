/*
 * Picks the process's crash reporter: the replacement if set, else a local one built on first use.
 * Each scope restores what it found, so scopes must nest.
 */
#include "sdk/crash/crash_reporter.h"

#include "sdk/crash/local_crash_reporter.h"

namespace spinhole::sdk {
namespace {

CrashReporter* replacement = nullptr;

}  // namespace

CrashReporter& CrashReporting() {
    if (replacement) return *replacement;
    static LocalCrashReporter local;
    return local;
}

ScopedCrashReporting::ScopedCrashReporting(CrashReporter& sdk) : previous_(replacement) {
    replacement = &sdk;
}

ScopedCrashReporting::~ScopedCrashReporting() {
    replacement = previous_;
}

}  // namespace spinhole::sdk
