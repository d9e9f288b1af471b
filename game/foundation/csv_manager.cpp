/*
 * Fetches the manager from the running engine's context, so tables are per engine.
 */
#include "game/foundation/csv_manager.h"

#include "engine/core/engine.h"

namespace spinhole {

CSVManager& CSVManager::instance() {
    return eng::Engine::Get().context().Local<CSVManager>();
}

}  // namespace spinhole
