#pragma once
// Analytics manager. For now only the entry point that game code calls; the SDK start-up,
// profile and shutdown come with the telemetry subsystem. Virtual so that tests can watch it.

#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/mono_singleton.h"
#include "game/telemetry/tk_custom_event_id.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

class TalkDataManager : public MonoSingleton<TalkDataManager> {
public:
    std::string appId;
    std::string channelId;

    // Hands one custom event to the analytics SDK; `param` is absent for the menu buttons.
    virtual void SendCustomEvent(std::string_view eventId,
                                 const std::optional<TKEventParams>& param = std::nullopt);
};

}  // namespace spinhole
