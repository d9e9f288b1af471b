#pragma once
// A sphere of the world the camera keeps in its picture.

#include <glm/vec3.hpp>

namespace spinhole {

struct FramedSphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

}  // namespace spinhole
