/*
 * Places its object on an ellipse from real time alone, so nothing accumulates and a slow frame
 * cannot push it off the path.
 */
#include "game/gameplay/camera_movement.h"

#include <cmath>

#include "engine/core/engine.h"

namespace spinhole {

// One lap takes 8 pi, about 25.1, seconds.
glm::vec3 CameraMovement::PositionAt(float t) {
    return {15.0f * std::cos(t / 4.0f), 6.0f + 2.0f * std::sin(t / 4.0f),
            25.0f * std::sin(t / 4.0f)};
}

float CameraMovement::YawAt(float t) {
    return -14.5f * t - 90.0f;
}

void CameraMovement::Update() {
    const float t = eng::Time::realtimeSinceStartup();
    transform()->SetPosition(PositionAt(t));
    transform()->SetEulerAngles({0.0f, YawAt(t), 0.0f});
}

}  // namespace spinhole
