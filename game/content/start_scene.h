#pragma once
// The scene "Start": the main menu over the game's title, and the skin preview balls that
// the skin screen shows. It carries its own event bus, screen manager, records and skin
// managers, and the managers that survive scene loads (audio, ads, analytics).

namespace eng {
class Engine;
}

namespace spinhole {

void BuildStartScene(eng::Engine& engine);

}  // namespace spinhole
