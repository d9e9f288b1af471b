#include "apps/sim/autoplay.h"

#include "engine/core/engine.h"

namespace spinhole::sim {

bool AutoplayBot::WantsTouch(eng::Engine&) {
    return true;
}

void AutoplayBot::PressMenus(eng::Engine&) {}

}  // namespace spinhole::sim
