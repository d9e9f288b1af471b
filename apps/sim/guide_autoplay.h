#pragma once
// The bot's part in the tutorial, kept apart from its steering: while a tutorial step is on
// screen it decides the finger like a player following the tip. The touch-to-spin step gets
// the finger held down (lifted for one frame if the run is paused under a finger that was
// already down, so that the overlay sees a fresh press); a tap-to-go-on step gets the finger
// lifted until the step has been shown for a moment, then put down once, a tap.

#include <optional>

#include "engine/core/object.h"

namespace eng {
class Engine;
}

namespace spinhole {
class UIGuide;
}

namespace spinhole::sim {

class GuideAutoplay {
public:
    // How long a tap-to-go-on step stays on screen before the bot taps.
    static constexpr double kReadSeconds = 1.0;

    // The finger the tutorial wants now, given whether it is down; no value while no step is
    // on screen (the steering decides then).
    std::optional<bool> Touch(eng::Engine& engine, bool touching);

private:
    eng::Ref<UIGuide> shown_;
    double shownSince_ = 0;
};

}  // namespace spinhole::sim
