#include "game/telemetry/talk_data_manager.h"

namespace spinhole {

void TalkDataManager::SendCustomEvent(std::string_view /*eventId*/,
                                      const std::optional<TKEventParams>& /*param*/) {}

}  // namespace spinhole
