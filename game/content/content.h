#pragma once
// The game's packaged content: object templates under "Ball/", "VFX/", "Items/", "UI/",
// materials, and the scenes "Start" and "Game".

#include <array>
#include <string_view>

namespace eng {
class Engine;
}

namespace spinhole {

// The scenes RegisterContent registers.
inline constexpr std::array<std::string_view, 2> kSceneNames = {"Start", "Game"};

// Registers every template, material and scene with the engine.
void RegisterContent(eng::Engine& engine);

}  // namespace spinhole
