#include "game/tutorial/guide_data.h"

#include <string>

#include "game/foundation/csv_manager.h"

namespace spinhole {

void GuideData::Init(GuideId id) {
    curId_ = id;
    _config = CSVManager::instance().GetCSVLine<TGuideConfig>(
        kConfigTable, std::to_string(static_cast<int32_t>(id)));
    isEnd = false;
}

std::string_view GuideData::GetDesc() const {
    return _config ? std::string_view(_config->desc) : std::string_view();
}

std::string_view GuideData::GetItemDesc() const {
    return _config ? std::string_view(_config->itemDesc) : std::string_view();
}

}  // namespace spinhole
