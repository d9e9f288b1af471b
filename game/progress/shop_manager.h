#pragma once
// Owner of the skins' unlock state: loads "ShopBallData.json" when it is created, adds an
// entry per skin of the table on first launch, and writes the file at every load and after
// every change, merged with what other copies of the game on the same data folder saved
// meanwhile (ShopBallSaveData::MergeSaved). The skin screen and the main menu's red dot use it.

#include <string_view>

#include "game/foundation/mono_singleton.h"
#include "game/progress/shop_ball_save_data.h"

namespace spinhole {

class ShopManager : public MonoSingleton<ShopManager> {
public:
    static constexpr std::string_view shopBallListStoreKey = "ShopBallData.json";

    void LoadData();
    void SaveData();
    // The live entry of `id` (created when missing); callers keep it, it stays valid for the
    // manager's life.
    ShopBallData& GetShopBallData(std::string_view id);
    bool HasSkinUnlock();
    // Saves and emits UnlockSkin [id] only when the state really changes.
    void SetBallUnlock(std::string_view id, bool unlock);
    // Counts one watched ad, saves and emits UnlockSkinWatchAd [id]; does not unlock.
    void AddWatchAdTimes(std::string_view id);
    // Every skin's state as loaded and changed since (read only: the game's status).
    const ShopBallSaveData& saveData() const { return shopBallSaveData; }
    // Folds in the list another copy of the game stored (`ancestor`: the watched-ad counts of
    // the file as this copy last exchanged it with the shared storage) and saves the result.
    void MergeStored(const ShopBallSaveFile& theirs, const ShopBallSaveData::AdCounts& ancestor);

protected:
    void OnInit() override { LoadData(); }

private:
    ShopBallSaveData shopBallSaveData;
    ShopBallSaveData::AdCounts synced_;  // watched-ad counts as last read or written
};

}  // namespace spinhole
