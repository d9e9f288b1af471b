#include "game/progress/player_manager.h"

namespace spinhole {

void PlayerManager::RecordHighScore(int32_t /*score*/, int32_t /*round*/, int32_t /*level*/,
                                    float /*height*/) {}

}  // namespace spinhole
