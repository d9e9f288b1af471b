#pragma once
// Templates of the field balls: one under "Ball/<prefab_name>" for every prefab the
// "BallConfig" table names, and the burst fragment "Ball/Prop_Burst_Item". Each carries its
// ball component, trigger colliders on its physics layer ("ScoreBall", "Barrier", "Prop",
// "BurstItem") and its look (mesh kind, material colour and glow).

#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace spinhole {

// Registers every ball template with the engine's assets and sets the layer collisions the
// field relies on: burst fragments meet barriers only.
void RegisterBallTemplates(eng::Engine& engine);

// The prefab names registered under "Ball/" (the fragment included), for checks and tools.
const std::vector<std::string_view>& BallTemplateNames();

}  // namespace spinhole
