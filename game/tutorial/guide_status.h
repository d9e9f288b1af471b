#pragma once
// What the tutorial shows at this moment, read-only, for status reports and tests: the step
// whose overlay is open, its tip, and its speech bubble's text, where the bubble lies and
// where the thing it points at lies on the screen.
//
// Screen values are in the 1080 x 1920 reference screen the layout and camera use, origin
// bottom left (the camera's pixels scaled to it).

#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/rect.h"
#include "game/tutorial/guide_id.h"

namespace eng {
class Engine;
}

namespace spinhole {

struct GuideStatus {
    std::optional<GuideId> step;  // the step on screen; none between steps and once passed
    std::string tip;              // the overlay's tip line(s)
    bool hasBubble = false;       // a bubble that is not shrinking away
    std::string bubbleText;
    eng::Rect bubbleRect;        // the bubble's picture as it is drawn now (pop-in included)
    glm::vec2 target{0.0f};      // the bubble's anchor: what it points at
    bool targetInFront = false;  // false: the anchor is behind the camera (no screen point)
};

GuideStatus ReadGuideStatus(const eng::Engine& engine);

}  // namespace spinhole
