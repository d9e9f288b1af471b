#pragma once
// The bot for long headless runs: it decides each frame whether to hold the finger, and
// presses through the menus (play, decline the continue offer, restart). Its steering is the
// planner (apps/sim/autoplay_planner.h) or, for tests that want short runs, the weak rule of
// thumb below.

#include "apps/sim/autoplay_planner.h"

namespace eng {
class Engine;
}

namespace spinhole::sim {

enum class Steering { Planner, Weak };

class AutoplayBot {
public:
    explicit AutoplayBot(Steering steering = Steering::Planner, PlannerOptions planner = {})
        : steering_(steering), planner_(planner) {}

    bool WantsTouch(eng::Engine& engine);
    const AutoplayPlanner& planner() const { return planner_; }
    // Presses through the menus like a player who does not watch ads: play from the main
    // menu, decline the continue offer, restart after game over. Each press comes once its
    // screen has been open for a moment.
    void PressMenus(eng::Engine& engine);

private:
    // The weak steering: lets go when a barrier lies on the arc just ahead, else holds.
    bool WeakWantsTouch();

    Steering steering_;
    AutoplayPlanner planner_;
    const char* waitingScreen_ = nullptr;
    double openSince_ = 0;
};

}  // namespace spinhole::sim
