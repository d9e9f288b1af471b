/*
 * Turns a JSON settings asset into five ids and hands them to two newly created scene components.
 * Reading and applying are separate steps joined only by the settings struct, so
 * `ParseTelemetrySettings` works on any text, without a running engine's assets.
 */
#include "game/telemetry/telemetry_settings.h"

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/telemetry/bugly_init.h"
#include "game/telemetry/talk_data_manager.h"

namespace spinhole {
namespace {

constexpr const char* kSettingsPath = "Settings/Telemetry";

std::string TextField(const nlohmann::json& json, const char* section, const char* key) {
    // A missing section, a section that is no object, a missing key and a value such as 5 all give
    // an empty string.
    auto s = json.find(section);
    if (s == json.end() || !s->is_object()) return {};
    auto v = s->find(key);
    return v != s->end() && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

TelemetrySettings ParseTelemetrySettings(const std::string& text) {
    // With exceptions switched off, bad syntax gives a discarded value, which fails `is_object`
    // just as valid text such as `[]` does.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        eng::Log::Warning(std::string("telemetry settings unreadable, analytics and crash "
                                      "reporting stay off: ") +
                          kSettingsPath);
        return {};
    }
    TelemetrySettings s;
    s.appId = TextField(json, "analytics", "appId");
    s.channelId = TextField(json, "analytics", "channelId");
    s.buglyAndroidId = TextField(json, "crashReporting", "androidId");
    s.buglyIosId = TextField(json, "crashReporting", "iosId");
    s.buglyChannel = TextField(json, "crashReporting", "channel");
    return s;
}

TelemetrySettings LoadTelemetrySettings() {
    auto* asset = eng::Resources::Load<eng::TextAsset>(kSettingsPath);
    return asset ? ParseTelemetrySettings(asset->text()) : TelemetrySettings{};
}

void AddTelemetryManagers(const TelemetrySettings& settings) {
    eng::Engine& e = eng::Engine::Get();
    auto* analytics = e.CreateGameObject("TalkDataManager")->AddComponent<TalkDataManager>();
    // `TalkDataManager::OnInit` reads these two ids, so this relies on it running after
    // `AddComponent` has returned.
    analytics->appId = settings.appId;
    analytics->channelId = settings.channelId;
    auto* crash = e.CreateGameObject("BuglyInit")->AddComponent<BuglyInit>();
    crash->buglyAndroidId = settings.buglyAndroidId;
    crash->buglyIosId = settings.buglyIosId;
    crash->channel = settings.buglyChannel;
}

}  // namespace spinhole
