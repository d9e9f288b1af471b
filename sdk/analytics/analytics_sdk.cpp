/*
 * Keeps the process's choice of analytics SDK in one pointer; each scope restores the pointer it
 * found, so nested scopes must end in reverse order.
 */
#include "sdk/analytics/analytics_sdk.h"

#include "sdk/analytics/local_analytics.h"

namespace spinhole::sdk {
namespace {

AnalyticsSdk* replacement = nullptr;

}  // namespace

AnalyticsSdk& Analytics() {
    if (replacement) return *replacement;
    static LocalAnalytics local;
    return local;
}

ScopedAnalytics::ScopedAnalytics(AnalyticsSdk& sdk) : previous_(replacement) {
    replacement = &sdk;
}

ScopedAnalytics::~ScopedAnalytics() {
    replacement = previous_;
}

}  // namespace spinhole::sdk
