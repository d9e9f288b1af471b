#pragma once
// The game's physics layers. The engine names its own ("Default" 0, "UI" 1); the game names
// these in the engine's table at start. Their indices are fixed: they are the masks' bits
// and the order in which the physics keeps colliders, which a trace depends on.

#include <string_view>

#include "engine/physics/layers.h"

namespace spinhole {

inline constexpr eng::NamedLayer kGameLayers[] = {
    {2, "Player"}, {3, "Barrier"}, {4, "ScoreBall"}, {5, "Prop"}, {6, "BurstItem"},
};

// Names kGameLayers in the engine's layer table, once per process (RegisterContent does it
// first of all; later calls do nothing).
void DefineGameLayers();

// The index of a named layer, the game's layers named first: -1 for a name neither the
// game nor the engine has.
int GameLayer(std::string_view name);

}  // namespace spinhole
