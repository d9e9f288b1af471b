/*
 * Records what the game sends to its analytics and crash-reporting SDKs, so tests can compare
 * whole sequences. Each override turns its arguments into one line of text in calls, which keeps
 * the order across different methods. Analytics events are also stored in structured form, for
 * tests that look at parameters. Nothing leaves the process, and the recorders never clear
 * themselves, so a test that reuses one has to empty its lists.
 */
#pragma once
// Stand-ins for the analytics and crash-reporting SDKs that record every call, in order.

#include <string>
#include <vector>

#include "sdk/analytics/analytics_sdk.h"
#include "sdk/crash/crash_reporter.h"

namespace spinhole::telemetry_testing {

class RecordingAnalytics : public sdk::AnalyticsSdk {
public:
    struct Event {
        std::string id;
        // Tells an event sent without a map from one sent with an empty map; params is empty in
        // both cases.
        bool hasParams;
        sdk::EventParams params;
        bool operator==(const Event&) const = default;
    };
    std::vector<std::string> calls;  // "Start app channel", "DeviceId", "RegisterAccount id", …
    std::vector<Event> events;
    // Handed out by DeviceId(); a test can change it before the code under test asks.
    std::string deviceId = "device-1";

    void Start(std::string_view appId, std::string_view channelId) override {
        calls.push_back("Start " + std::string(appId) + " " + std::string(channelId));
    }
    std::string DeviceId() override {
        calls.push_back("DeviceId");
        return deviceId;
    }
    void RegisterAccount(std::string_view accountId) override {
        calls.push_back("RegisterAccount " + std::string(accountId));
    }
    void CustomEvent(std::string_view eventId, const sdk::EventParams* params) override {
        calls.push_back("CustomEvent " + std::string(eventId));
        // The map is copied, because the caller's pointer need not stay valid after the call.
        events.push_back(
            {std::string(eventId), params != nullptr, params ? *params : sdk::EventParams{}});
    }
    void End() override { calls.push_back("End"); }
    void Flush() override { calls.push_back("Flush"); }
    // Counted apart from calls, so that repeated pumping does not flood the ordered list.
    void Pump() override { ++pumps; }
    int pumps = 0;

    // Searches backwards, so the newest event with this id wins; null if there is none. The
    // pointer is into events and may dangle once another event is recorded.
    const Event* Last(std::string_view id) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
};

class RecordingCrashReporter : public sdk::CrashReporter {
public:
    std::vector<std::string> calls;

    void EnableDebugMode(bool on) override {
        calls.push_back(std::string("EnableDebugMode ") + (on ? "on" : "off"));
    }
    void ConfigDefault(std::string_view channel, std::string_view version, std::string_view user,
                       int delayMs) override {
        calls.push_back("ConfigDefault channel=" + std::string(channel) +
                        " version=" + std::string(version) + " user=" + std::string(user) +
                        " delay=" + std::to_string(delayMs));
    }
    void ConfigAutoReportLogLevel(eng::LogLevel level) override {
        calls.push_back("ConfigAutoReportLogLevel " + std::string(eng::LogLevelName(level)));
    }
    void ConfigAutoQuitApplication(bool quit) override {
        calls.push_back(std::string("ConfigAutoQuitApplication ") + (quit ? "yes" : "no"));
    }
    // Notes only whether a handler was given; it is neither kept nor called.
    void RegisterLogCallback(LogCallback handler) override {
        calls.push_back(std::string("RegisterLogCallback ") + (handler ? "handler" : "none"));
    }
    void InitWithAppId(std::string_view appId) override {
        calls.push_back("InitWithAppId " + std::string(appId));
    }
    void EnableExceptionHandler() override { calls.push_back("EnableExceptionHandler"); }
};

}  // namespace spinhole::telemetry_testing
