#pragma once
// The game's packaged content: object templates under "Ball/", "VFX/", "Items/", "UI/",
// materials, and the scenes "Start" and "Game".

namespace eng {
class Engine;
}

namespace spinhole {

// Registers every template, material and scene with the engine.
void RegisterContent(eng::Engine& engine);

}  // namespace spinhole
