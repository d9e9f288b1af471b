/*
 * Forwards the run's numbers to GameUtils, which builds the analytics parameters.
 */
#include "game/gameplay/game_data.h"

#include "game/gameplay/game_utils.h"

namespace spinhole {

TKEventParams GameData::GetGameTKEventData() const {
    return GameUtils::GetGameTKEventData(*this);
}

}  // namespace spinhole
