#pragma once
// The calls screens make into other managers, each through its singleton and doing nothing
// while that manager does not exist.

#include <any>
#include <optional>
#include <string_view>

#include "engine/core/game_object.h"
#include "game/telemetry/talk_data_manager.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

// Hands an analytics event to the analytics manager.
void SendTKEvent(std::string_view eventId,
                 const std::optional<TKEventParams>& param = std::nullopt);
// Opens a screen through the screen manager; its object, or null.
eng::GameObject* OpenScreen(std::string_view name, const std::any& uiData = {});
// Starts loading a scene without blocking.
void LoadSceneAsync(std::string_view name);

}  // namespace spinhole
