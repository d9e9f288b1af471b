#include "game/content/content.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"

namespace spinhole {

void RegisterContent(eng::Engine& engine) {
    engine.scenes().Register("Start", [](eng::Engine&) {});
    engine.scenes().Register("Game", [](eng::Engine&) {});
}

}  // namespace spinhole
