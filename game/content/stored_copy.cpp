/*
 * Folds a save file stored by another copy into this copy's own data. The file's name selects one
 * of three record merges or the engine's settings. The record merges parse the other copy's text
 * first and return false before touching anything if it is bad. They then hand the record to the
 * live manager if there is one, and otherwise load this copy's file, merge into it and save it.
 * The live manager comes first because a merge made on disk alone would leave its record in memory
 * behind.
 */
#include "game/content/stored_copy.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "game/foundation/json_record.h"
#include "game/foundation/json_save_utils.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "game/tutorial/guide_manager.h"

namespace spinhole {
namespace {

template <DescribedRecord T>
std::optional<T> Parse(const std::string& text) {
    // With exceptions off, malformed or empty text gives a discarded value, so callers see the
    // same nullopt as for JSON that does not fit the record.
    const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    T record{};
    std::string problem;
    if (json.is_discarded() || !json_record::RecordFromJson(json, record, problem))
        return std::nullopt;
    return record;
}

bool MergePlayer(const std::string& theirs, const std::string& ancestor) {
    const auto stored = Parse<PlayerData>(theirs);
    if (!stored) return false;
    // A missing or unreadable ancestor becomes a default record and the merge goes on; a bad
    // `theirs` ends it.
    const PlayerData before = Parse<PlayerData>(ancestor).value_or(PlayerData{});
    if (PlayerManager::HasInstance()) {
        PlayerManager::instance()->MergeStored(*stored, before);
        return true;
    }
    PlayerData mine = JsonSaveUtils::LoadJson<PlayerData>(PlayerManager::dataSavePath);
    // An increment is measured from the base, so a negative count there would inflate it: from -2
    // to 3 is 5. The manager above gets the base as parsed.
    PlayerData base = before;
    base.ClampNegativeCounts();
    mine.MergeSaved(*stored, base);
    return JsonSaveUtils::SaveJson(PlayerManager::dataSavePath, mine);
}

bool MergeShop(const std::string& theirs, const std::string& ancestor) {
    const auto stored = Parse<ShopBallSaveFile>(theirs);
    if (!stored) return false;
    // The shop merge needs no more of the ancestor than its ad watch counts.
    const ShopBallSaveData::AdCounts before =
        ShopBallSaveData(Parse<ShopBallSaveFile>(ancestor).value_or(ShopBallSaveFile{}))
            .WatchCounts();
    if (ShopManager::HasInstance()) {
        ShopManager::instance()->MergeStored(*stored, before);
        return true;
    }
    ShopBallSaveData mine(
        JsonSaveUtils::LoadJson<ShopBallSaveFile>(ShopManager::shopBallListStoreKey));
    mine.MergeSaved(*stored, before);
    return JsonSaveUtils::SaveJson(ShopManager::shopBallListStoreKey, mine.ToFile());
}

// Takes no ancestor, because the pass is only ever turned on here, never off.
bool MergeGuide(const std::string& theirs) {
    const auto stored = Parse<GuideSaveData>(theirs);
    if (!stored) return false;
    if (GuideManager::HasInstance()) {
        GuideManager::instance()->MergeStored(*stored);
        return true;
    }
    GuideSaveData mine =
        JsonSaveUtils::LoadJson<GuideSaveData>(GuideManager::GuideSaveDataStoreKey);
    // Nothing to gain from the other copy, so the file is left unwritten and the merge still
    // counts as done.
    if (!stored->isPass || mine.isPass) return true;
    mine.SetPass(true);
    return JsonSaveUtils::SaveJson(GuideManager::GuideSaveDataStoreKey, mine);
}

}  // namespace

bool MergeStoredCopy(std::string_view name, const std::string& theirs,
                     const std::string& ancestor) {
    if (name == PlayerManager::dataSavePath) return MergePlayer(theirs, ancestor);
    if (name == ShopManager::shopBallListStoreKey) return MergeShop(theirs, ancestor);
    if (name == GuideManager::GuideSaveDataStoreKey) return MergeGuide(theirs);
    // Settings are merged through the running engine alone; without one the name falls through to
    // false.
    if (name == "settings.json" && eng::Engine::Current()) {
        eng::Engine::Current()->settings().MergeStored(theirs, ancestor);
        return true;
    }
    return false;
}

}  // namespace spinhole
