#pragma once
// The analytics and crash-reporting ids, kept out of the code in the packaged settings file
// "Settings/Telemetry" (JSON):
//   {"analytics": {"appId": …, "channelId": …},
//    "crashReporting": {"androidId": …, "iosId": …, "channel": …}}
// The packaged values are local test ids with channel "local". A missing file, or a missing
// or non-text field, leaves that id empty, which switches its SDK off; an unreadable file
// says so in a warning.

#include <string>

namespace spinhole {

class TalkDataManager;
class BuglyInit;

struct TelemetrySettings {
    std::string appId;
    std::string channelId;
    std::string buglyAndroidId;
    std::string buglyIosId;
    std::string buglyChannel;
};

TelemetrySettings ParseTelemetrySettings(const std::string& text);
// From the running engine's packaged assets.
TelemetrySettings LoadTelemetrySettings();

// The scene's two telemetry managers with these ids; each on an object of its own name.
void AddTelemetryManagers(const TelemetrySettings& settings);

}  // namespace spinhole
