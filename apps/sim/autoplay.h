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
    // Presses through the menus like a player who does not watch ads: play from the main
    // menu, decline the continue offer, restart after game over. Each press comes once its
    // screen has been open for a moment.
    void PressMenus(eng::Engine& engine);

private:
    const char* waitingScreen_ = nullptr;
    double openSince_ = 0;
};

}  // namespace spinhole::sim
