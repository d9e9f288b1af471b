#pragma once
// The analytics SDK as the game calls it: start with an application id and a channel, the
// device id, an account profile, custom events with a text-keyed map, and the app's end.
// Flush and Pump are what the stand-in needs from the host: the first when the app loses
// the focus, the second once per frame on the main thread.
//
// Analytics() is the process's SDK: the local stand-in (local_analytics.h) unless a test has
// put another in with ScopedAnalytics. Main thread only.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spinhole::sdk {

// Text keys to text values, in insertion order.
using EventParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void Start(std::string_view appId, std::string_view channelId) = 0;
    virtual std::string DeviceId() = 0;
    virtual void RegisterAccount(std::string_view accountId) = 0;
    // `params` may be null: the event has none.
    virtual void CustomEvent(std::string_view eventId, const EventParams* params) = 0;
    virtual void End() = 0;
    virtual void Flush() = 0;
    virtual void Pump() = 0;
};

AnalyticsSdk& Analytics();

// Routes Analytics() to `replacement` while it lives (tests).
class ScopedAnalytics {
public:
    explicit ScopedAnalytics(AnalyticsSdk& replacement);
    ~ScopedAnalytics();
    ScopedAnalytics(const ScopedAnalytics&) = delete;
    ScopedAnalytics& operator=(const ScopedAnalytics&) = delete;

private:
    AnalyticsSdk* previous_;
};

}  // namespace spinhole::sdk
