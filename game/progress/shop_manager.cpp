/*
 * Every change goes to the live list first, is then saved through a merge with the file, and only
 * after that is announced as an event. The synced ad counts are the base of the merge and have to
 * move with each read and write, or ads would be counted twice or lost.
 */
#include "game/progress/shop_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/foundation/game_events.h"
#include "game/foundation/json_save_utils.h"

namespace spinhole {
namespace {

void EmitSkinEvent(GameEventType type, std::string_view id) {
    if (GameEvents::HasInstance()) GameEvents::instance()->Emit(type, {std::string(id)});
}

}  // namespace

void ShopManager::LoadData() {
    shopBallSaveData =
        ShopBallSaveData(JsonSaveUtils::LoadJson<ShopBallSaveFile>(shopBallListStoreKey));
    if (const std::string repaired = shopBallSaveData.Repair(); !repaired.empty())
        eng::Log::Warning("save file " + std::string(shopBallListStoreKey) + ": " + repaired);
    shopBallSaveData.InitShop();
    // The base must be set before the save below, which merges with the same file again. With 4
    // ads in it, an empty base would make 4 + 4 = 8.
    synced_ = shopBallSaveData.WatchCounts();
    SaveData();
}

void ShopManager::SaveData() {
    ShopBallSaveFile file = shopBallSaveData.ToFile();
    const bool saved = JsonSaveUtils::MergeAndSaveJson(
        shopBallListStoreKey, file, [this](const ShopBallSaveFile& onDisk, ShopBallSaveFile& live) {
            shopBallSaveData.MergeSaved(onDisk, synced_);
            // Once merged, the disk's counts are the new base, so a failed write followed by
            // another save does not add them again. Negative counts become 0 here as they do in
            // the merge.
            for (const ShopBallData& entry : onDisk.shopList)
                synced_.insert_or_assign(entry.id, std::max(entry.watchAdTimes, 0));
            // The merge changed the live list, not the snapshot taken above, so the snapshot is
            // made anew.
            live = shopBallSaveData.ToFile();
        });
    if (saved) synced_ = shopBallSaveData.WatchCounts();
}

ShopBallData& ShopManager::GetShopBallData(std::string_view id) {
    return shopBallSaveData.GetBallData(id);
}

bool ShopManager::HasSkinUnlock() {
    return shopBallSaveData.HasSkinUnlock();
}

void ShopManager::SetBallUnlock(std::string_view id, bool unlock) {
    if (!GetShopBallData(id).SetUnlock(unlock)) return;
    SaveData();
    EmitSkinEvent(GameEventType::UnlockSkin, id);
}

void ShopManager::MergeStored(const ShopBallSaveFile& theirs,
                              const ShopBallSaveData::AdCounts& ancestor) {
    shopBallSaveData.MergeSaved(theirs, ancestor);
    if (JsonSaveUtils::SaveJson(shopBallListStoreKey, shopBallSaveData.ToFile()))
        synced_ = shopBallSaveData.WatchCounts();
}

void ShopManager::AddWatchAdTimes(std::string_view id) {
    GetShopBallData(id).AddWatchAdTimes();
    SaveData();
    EmitSkinEvent(GameEventType::UnlockSkinWatchAd, id);
}

}  // namespace spinhole
