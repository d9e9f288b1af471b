#pragma once
// A straight step from `current` towards `target` of at most `maxDelta`, landing exactly on
// the target when it is that close.

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace spinhole {

inline glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDelta;
}

}  // namespace spinhole
