/*
 * Creates the shared manager lazily; Clear frees current and retired tables alike.
 */
#include "game/foundation/csv_manager.h"

namespace spinhole {

CSVManager& CSVManager::instance() {
    static CSVManager _ins;
    return _ins;
}

void CSVManager::Clear() {
    csvDataMap.clear();
    retired_.clear();
}

}  // namespace spinhole
