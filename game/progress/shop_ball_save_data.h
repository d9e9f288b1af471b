#pragma once
// The unlock state of every skin, saved as "ShopBallData.json": {"shopList": [entry, ...]}.
//
// The live list is a deque so that an entry handed out by GetBallData stays where it is when
// later lookups append entries (the skin screen keeps one entry per cell while it creates
// cells for skins the file does not know yet). ShopBallSaveFile is the same list in the
// file's form, used only while loading and saving.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/foundation/record_fields.h"
#include "game/progress/shop_ball_data.h"

namespace spinhole {

struct ShopBallSaveFile {
    std::vector<ShopBallData> shopList;

    static constexpr auto Fields() {
        return std::make_tuple(Field("shopList", &ShopBallSaveFile::shopList));
    }
};

class ShopBallSaveData {
public:
    ShopBallSaveData() = default;
    explicit ShopBallSaveData(const ShopBallSaveFile& file);
    ShopBallSaveData(const ShopBallSaveData&) = delete;  // entries are handed out by address
    ShopBallSaveData& operator=(const ShopBallSaveData&) = delete;
    ShopBallSaveData(ShopBallSaveData&&) = default;
    ShopBallSaveData& operator=(ShopBallSaveData&&) = default;

    std::deque<ShopBallData> shopList;

    // With an empty list: one fresh entry per row of "ShopConfig", in the table's order.
    void InitShop();
    // The entry of `id`; a later duplicate in the list wins. An id the list lacks gets a
    // fresh entry, appended (it reaches the file with the next save). Never fails.
    ShopBallData& GetBallData(std::string_view id);
    // True when some entry, in list order, can be unlocked but is not confirmed yet.
    bool HasSkinUnlock();

    ShopBallSaveFile ToFile() const;
    // Watched-ad counts by skin id, as this copy last read or wrote them.
    using AdCounts = std::map<std::string, int32_t, std::less<>>;
    AdCounts WatchCounts() const;
    // Folds in the list another copy of the game saved (`onDisk`): a skin is unlocked when
    // either list unlocks it; its watched-ad count is the disk's plus this copy's since
    // `base`; skins only the disk knows are appended. Entries keep their addresses.
    void MergeSaved(const ShopBallSaveFile& onDisk, const AdCounts& base);
    // Repairs what a damaged or hand-edited file can hold: a negative watchAdTimes becomes 0
    // and skin "1" is unlocked. A description of what was repaired, or empty.
    std::string Repair();

private:
    void RebuildCache();

    std::map<std::string, ShopBallData*, std::less<>> dictCache;  // never saved
};

}  // namespace spinhole
