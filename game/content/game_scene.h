#pragma once
// The scene "Game": one run of play.

namespace eng {
class Engine;
}

namespace spinhole {

void BuildGameScene(eng::Engine& engine);

}  // namespace spinhole
