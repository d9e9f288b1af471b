#pragma once
// A simple bot for long headless runs: it decides each frame whether to hold the finger,
// and presses through the menus (play, decline the continue offer, restart).

namespace eng {
class Engine;
}

namespace spinhole::sim {

class AutoplayBot {
public:
    bool WantsTouch(eng::Engine& engine);
    void PressMenus(eng::Engine& engine);
};

}  // namespace spinhole::sim
