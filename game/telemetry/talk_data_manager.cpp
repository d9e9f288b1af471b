/*
 * Forwards the game's events to the analytics SDK and drives that SDK from the manager's own life:
 * started at creation, pumped in Update, ended on destruction.
 */
#include "game/telemetry/talk_data_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "sdk/analytics/analytics_sdk.h"

namespace spinhole {

void TalkDataManager::OnInit() {
    eng::Engine::Get().DontDestroyOnLoad(gameObject());
    if (appId.empty() || channelId.empty()) return;
    eng::Log::Info("Init TK Data, ChannelId: " + channelId);
    sdk::AnalyticsSdk& analytics = sdk::Analytics();
    analytics.Start(appId, channelId);
    analytics.RegisterAccount(analytics.DeviceId());
}

void TalkDataManager::OnDestroyIns() {
    eng::Log::Info("End TK Data");
    sdk::Analytics().End();
}

void TalkDataManager::SendCustomEvent(std::string_view eventId,
                                      const std::optional<TKEventParams>& param) {
    // Tested before the observer, so a muted event reaches neither the observer nor the SDK.
    if (mutedSlot()) return;
    if (eventObserverSlot()) eventObserverSlot()(eventId, param);
    // An absent list is passed as null; a present but empty list is still passed as a list.
    sdk::Analytics().CustomEvent(eventId, param ? &*param : nullptr);
}

void TalkDataManager::FlushEvents() {
    sdk::Analytics().Flush();
}

void TalkDataManager::Update() {
    sdk::Analytics().Pump();
}

}  // namespace spinhole
