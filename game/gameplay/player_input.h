#pragma once
// Whether the player is touching: the primary pointer (finger or left mouse button) held, or
// else the Space key. A press that went down on a screen element (a button of the in-game
// screen, for instance) is the screen's, not the ball's, and does not count, unless the
// element shares its presses with the game (the tutorial overlay's touch area).
//
// Read straight from the frame's input state (applied before any update runs), so every
// reader sees the same value in a frame whatever the order of the updates.

#include "engine/core/component.h"

namespace spinhole {

class PlayerInput : public eng::Component {
public:
    bool hasTouch() const;
};

}  // namespace spinhole
