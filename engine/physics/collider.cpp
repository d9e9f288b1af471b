#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace eng {

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject()->engine().physics().AttachedRigidbody(*gameObject());
}

void Collider::OnDisable() {
    gameObject()->engine().physics().RenewContactSerial(*this);
}

void Collider::EngineAttach() {
    gameObject()->engine().physics().Register(*this);
}

void Collider::EngineDetach() {
    gameObject()->engine().physics().Unregister(*this);
}

WorldShape SphereCollider::worldShape() const {
    const Transform* t = transform();
    const glm::vec3 scale = glm::abs(t->lossyScale());
    const float largest = std::max({scale.x, scale.y, scale.z});
    return WorldShape::Sphere(t->TransformPoint(center), std::abs(radius) * largest);
}

WorldShape BoxCollider::worldShape() const {
    const Transform* t = transform();
    const glm::mat3 axes = glm::mat3_cast(t->rotation());
    const glm::vec3 half = glm::abs(size * t->lossyScale()) * 0.5f;
    return WorldShape::Box(t->TransformPoint(center), axes, half);
}

void Rigidbody::EngineAttach() {
    gameObject()->engine().physics().Register(*this);
}

void Rigidbody::EngineDetach() {
    gameObject()->engine().physics().Unregister(*this);
}

}  // namespace eng
