/*
 * Keeps the skin entries in a list, with an index from id to entry address beside it. Code that
 * fills the list leaves the index alone: a lookup that misses rebuilds it, and only then adds an
 * entry.
 */
#include "game/progress/shop_ball_save_data.h"

#include "game/foundation/csv_manager.h"

namespace spinhole {

ShopBallSaveData::ShopBallSaveData(const ShopBallSaveFile& file)
    : shopList(file.shopList.begin(), file.shopList.end()) {}

void ShopBallSaveData::InitShop() {
    // One entry is enough to skip the table; a skin the list lacks then gets its entry from
    // GetBallData.
    if (!shopList.empty()) return;
    const auto& table =
        CSVManager::instance().GetCSVAllLine<TShopConfig>(ShopBallData::kConfigTable);
    for (const auto& [rowId, row] : table) {
        ShopBallData& entry = shopList.emplace_back();
        entry.InitId(rowId);
    }
}

ShopBallData& ShopBallSaveData::GetBallData(std::string_view id) {
    if (auto it = dictCache.find(id); it != dictCache.end()) return *it->second;
    // A miss may only mean that the index is behind, as after a load or InitShop, so it is rebuilt
    // before the id counts as new.
    RebuildCache();
    if (auto it = dictCache.find(id); it != dictCache.end()) return *it->second;
    ShopBallData& entry = shopList.emplace_back();
    entry.InitId(id);
    dictCache.emplace(std::string(id), &entry);
    return entry;
}

bool ShopBallSaveData::HasSkinUnlock() {
    for (ShopBallData& entry : shopList)
        if (!entry.isUnlock && entry.CheckCanUnlock()) return true;
    return false;
}

ShopBallSaveFile ShopBallSaveData::ToFile() const {
    return {std::vector<ShopBallData>(shopList.begin(), shopList.end())};
}

std::string ShopBallSaveData::Repair() {
    std::string repaired;
    auto note = [&](const std::string& what) {
        if (!repaired.empty()) repaired += "; ";
        repaired += what;
    };
    for (ShopBallData& entry : shopList) {
        if (entry.watchAdTimes < 0) {
            entry.watchAdTimes = 0;
            note("negative watchAdTimes of skin " + entry.id + " read as 0");
        }
        if (entry.id == "1" && !entry.isUnlock) {
            entry.isUnlock = true;
            note("skin 1 is always unlocked");
        }
    }
    return repaired;
}

void ShopBallSaveData::RebuildCache() {
    dictCache.clear();
    // insert_or_assign overwrites, which makes the later duplicate win; emplace would keep the
    // first.
    for (ShopBallData& entry : shopList) dictCache.insert_or_assign(entry.id, &entry);
}

}  // namespace spinhole
