#pragma once
// Moves its object round a fixed closed path for ever on real time, turning steadily about
// the vertical axis: a slowly orbiting view for the menu.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace spinhole {

class CameraMovement : public eng::Component {
public:
    void Update() override;
    // The placement at `t` real seconds since start.
    static glm::vec3 PositionAt(float t);
    static float YawAt(float t);
};

}  // namespace spinhole
