/*
 * Holds the live list of skin entries and an index from id to entry that is filled lazily, on the
 * first lookup that misses. Loading builds the list from its file form, and saving copies it back.
 * Merging walks another copy's list and changes the live entries in place through the same lookup,
 * so references handed out earlier see the result.
 */
#include "game/progress/shop_ball_save_data.h"

#include <algorithm>
#include <limits>

#include "game/foundation/csv_manager.h"

namespace spinhole {

ShopBallSaveData::ShopBallSaveData(const ShopBallSaveFile& file)
    : shopList(file.shopList.begin(), file.shopList.end()) {}

void ShopBallSaveData::InitShop() {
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
    // The constructor and InitShop fill the list without touching the index, so a miss may only
    // mean a stale index. Rebuilding before appending keeps an existing skin from getting a second
    // entry.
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

ShopBallSaveData::AdCounts ShopBallSaveData::WatchCounts() const {
    AdCounts counts;
    for (const ShopBallData& entry : shopList)
        counts.insert_or_assign(entry.id, entry.watchAdTimes);
    return counts;
}

void ShopBallSaveData::MergeSaved(const ShopBallSaveFile& onDisk, const AdCounts& base) {
    // A later duplicate in the file wins, as it does when the file is loaded.
    std::map<std::string, const ShopBallData*, std::less<>> disk;
    for (const ShopBallData& entry : onDisk.shopList) disk.insert_or_assign(entry.id, &entry);
    for (const ShopBallData& saved : onDisk.shopList) {
        auto found = disk.find(saved.id);
        // Only the entry that won the index is merged. Merging an earlier duplicate as well would
        // add this copy's own ads twice.
        if (found == disk.end() || found->second != &saved) continue;
        ShopBallData& live = GetBallData(saved.id);
        live.isUnlock = live.isUnlock || saved.isUnlock;
        const auto before = base.find(saved.id);
        // Ads watched here since the base: with 5 live, 3 in the base and 4 on disk, own is 2 and
        // the result 6. The sum is 64-bit, so it cannot overflow before the clamp.
        const int64_t own =
            int64_t{live.watchAdTimes} - (before == base.end() ? 0 : before->second);
        live.watchAdTimes =
            static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(saved.watchAdTimes, 0) + own,
                                                     0, std::numeric_limits<int32_t>::max()));
    }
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
    // Assigning over an earlier id is what makes the last duplicate win.
    for (ShopBallData& entry : shopList) dictCache.insert_or_assign(entry.id, &entry);
}

}  // namespace spinhole
