/*
 * Decides whether one skin can be unlocked and keeps its ad count. The check looks at the skin's
 * own flag, then its config row, then the player's records, and returns as soon as one of them
 * settles the question. Nothing here writes a file or emits an event; ShopManager does both after
 * calling the mutators.
 */
#include "game/progress/shop_ball_data.h"

#include <limits>

#include "engine/core/log.h"
#include "game/foundation/csv_manager.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_unlock_type.h"

namespace spinhole {

void ShopBallData::InitId(std::string_view sId) {
    id = std::string(sId);
    if (id == "1") isUnlock = true;
}

const TShopConfig* ShopBallData::GetConfig() {
    // The cached row belongs to the id of the first successful lookup, so the id has to be set
    // before this is called.
    if (config) return config;
    config = CSVManager::instance().GetCSVLine<TShopConfig>(kConfigTable, id);
    if (!config) eng::Log::Info("不存在当前球的配置");
    return config;
}

bool ShopBallData::SetUnlock(bool unlock) {
    if (isUnlock == unlock) return false;
    isUnlock = unlock;
    return true;
}

void ShopBallData::AddWatchAdTimes() {
    if (watchAdTimes < std::numeric_limits<int32_t>::max()) ++watchAdTimes;
}

bool ShopBallData::CheckCanUnlock() {
    return CheckCanUnlock(PlayerManager::HasInstance() ? &PlayerManager::instance()->playerData()
                                                       : nullptr);
}

bool ShopBallData::CheckCanUnlock(const PlayerData* records) {
    if (isUnlock) return true;
    const TShopConfig* row = GetConfig();
    if (!row) return false;
    // Ads work for every unlockType and need no records: with watchAdTimeUnlock at 3, the third ad
    // is enough even when `records` is null.
    if (watchAdTimes >= row->watchAdTimeUnlock) return true;
    if (!records) return false;
    switch (static_cast<ShopUnlockType>(row->unlockType)) {
        case ShopUnlockType::Score:
            return records->highScore >= row->unlockParam;
        case ShopUnlockType::Round:
            return records->maxRound >= row->unlockParam;
        case ShopUnlockType::Level:
            return records->maxLevel >= row->unlockParam;
    }
    return false;
}

TKEventParams ShopBallData::GetTKEventData() const {
    return {{"skinId", id},
            {"isUnlock", isUnlock ? "True" : "False"},
            {"watchAdTime", std::to_string(watchAdTimes)}};
}

}  // namespace spinhole
