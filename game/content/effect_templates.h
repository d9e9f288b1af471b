#pragma once
// Templates of the effects under "VFX/" and the floating text "Items/AddScoreItem".

namespace eng {
class Engine;
}

namespace spinhole {

void RegisterEffectTemplates(eng::Engine& engine);

}  // namespace spinhole
