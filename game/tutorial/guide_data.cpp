#include "game/tutorial/guide_data.h"

#include <string>

#include "game/foundation/csv_manager.h"
#include "game/foundation/texts.h"

namespace spinhole {

void GuideData::Init(GuideId id) {
    curId_ = id;
    _config = CSVManager::instance().GetCSVLine<TGuideConfig>(
        kConfigTable, std::to_string(static_cast<int32_t>(id)));
    isEnd = false;
}

// The texts in the current language: a language table's "GuideConfig.<id>.desc" (or
// ".itemDesc") replaces the config's own.
std::string_view GuideData::GetDesc() const {
    return _config ? ConfigText(kConfigTable, _config->id, "desc", _config->desc)
                   : std::string_view();
}

std::string_view GuideData::GetItemDesc() const {
    return _config ? ConfigText(kConfigTable, _config->id, "itemDesc", _config->itemDesc)
                   : std::string_view();
}

}  // namespace spinhole
