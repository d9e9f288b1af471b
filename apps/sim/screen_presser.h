#pragma once
// The autoplay bot's hands on the screens, kept apart from its steering: it presses through
// the menus like a player who takes a continue when one is offered. Play from the main menu;
// on the continue offer, watch the video (and decline once a video has failed); restart
// after game over. Each press comes once its screen has been open (and usable) for a moment,
// longer than the end screens' guard against accidental presses.

#include "engine/core/object.h"

namespace eng {
class Engine;
}

namespace spinhole {
class UIBase;
}

namespace spinhole::sim {

class ScreenPresser {
public:
    static constexpr double kDwellSeconds = 0.75;

    // Once per frame, before the frame runs.
    void Press(eng::Engine& engine);

private:
    // Whether the screen `name` has been waited on long enough; starts waiting when not.
    bool Dwelled(const char* name, double now);
    void PressContinueOffer(UIBase& offer, double now);

    const char* waitingScreen_ = nullptr;
    double openSince_ = 0;
    eng::Ref<UIBase> triedOffer_;  // the offer on which a video was asked for
};

}  // namespace spinhole::sim
