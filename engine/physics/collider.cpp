#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

void Collider::EngineSwitchedOn() {
    gameObject()->engine().physics().MarkCandidate(*this);
}

namespace {

// The world position of a local point, the world rotation and the world scale, in one walk
// up the hierarchy (the same composition as the transform's matrices, without building them).
struct Placement {
    glm::vec3 point;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// A point at the origin stays there under any finite turn and scale (up to the sign of a
// zero), so only the offset moves it. The sum of squares overflows for huge values too,
// which only sends those through the full step.
inline bool TurnLeavesOriginAlone(const glm::vec3& point, const Transform& t) {
    if (point.x != 0.0f || point.y != 0.0f || point.z != 0.0f) return false;
    const glm::quat& r = t.localRotation();
    const glm::vec3& s = t.localScale();
    const float squares =
        s.x * s.x + s.y * s.y + s.z * s.z + r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    return squares - squares == 0.0f;  // false for an infinity or a NaN
}

// One level of the walk without its own offset: the point turned and scaled by `t`. An
// unturned, unscaled level (the usual holder of field objects) leaves it as it is: the full
// step would give the same values, but for the sign of a zero coordinate.
inline glm::vec3 TurnedAndScaled(const Transform& t, const glm::vec3& point) {
    if (t.onlyMoves() || TurnLeavesOriginAlone(point, t)) return point;
    return t.localRotation() * (t.localScale() * point);
}

template <bool kWithRotation>
Placement Place(const Transform* t, glm::vec3 point) {
    Placement p;
    for (; t; t = t->parent()) {
        point = t->localPosition() + TurnedAndScaled(*t, point);
        if (t->onlyMoves()) continue;
        if constexpr (kWithRotation) p.rotation = t->localRotation() * p.rotation;
        p.scale *= t->localScale();
    }
    p.point = point;
    return p;
}

// The sphere around a box of `size` at world scale `scale`: no turn can take a corner
// further than half the diagonal (the turn need not be worked out).
inline float ReachOfBox(const glm::vec3& size, const glm::vec3& scale) {
    return glm::length(size * scale) * 0.5f;
}

// A sphere's radius times the largest of its world scale's sizes.
inline float ReachOfSphere(float radius, const glm::vec3& scale) {
    return std::abs(radius) *
           std::max(std::max(std::abs(scale.x), std::abs(scale.y)), std::abs(scale.z));
}

}  // namespace

void Collider::KeepSources() const {
    kept_.transformVersion = gameObject()->transform()->worldVersion();
    kept_.center = center;
    kept_.volume[0] = volume_[0];
    if (volumeCount_ == 3) {
        kept_.volume[1] = volume_[1];
        kept_.volume[2] = volume_[2];
    }
    kept_.valid = true;
}

const Collider::KeptShape& Collider::RenewShape() const {
    ComputeWorldShape(kept_.shape);
    kept_.finite = kept_.shape.IsFinite();
    kept_.full = true;
    KeepSources();
    return kept_;
}

const Collider::KeptShape& Collider::RenewCoarse() const {
    ComputeCoarseBounds(kept_.coarse);
    kept_.finite = WorldShape::BoundsAreFinite(kept_.coarse);
    // A rough box that overflowed says nothing: the volume itself may still be finite.
    if (!kept_.finite) return RenewShape();
    kept_.full = false;
    KeepSources();
    return kept_;
}

const WorldShape& Collider::worldShape() const {
    return Shape().shape;
}

void Collider::KeepPart(const Transform& t, const Transform& top) const {
    // The steps of the walk below the top's own offset (Place), and the scale they make.
    glm::vec3 scale(1.0f);
    const glm::vec3 point = t.localPosition() + TurnedAndScaled(t, center);
    if (!t.onlyMoves()) scale *= t.localScale();
    part_.offset = TurnedAndScaled(top, point);
    if (!top.onlyMoves()) scale *= top.localScale();
    part_.reach = ReachAtScale(scale);
    part_.top = &top;
    part_.ownVersion = t.ownVersion();
    part_.topTurnVersion = top.turnVersion();
    part_.center = center;
    std::copy(volume_, volume_ + volumeCount_, part_.volume);
}

float SphereCollider::ReachAtScale(const glm::vec3& scale) const {
    return ReachOfSphere(radius, scale);
}

void SphereCollider::ComputeWorldShape(WorldShape& out) const {
    // Most balls are placed without the walk below, which would give the same values.
    glm::vec3 at;
    float r;
    if (QuickPlace(at, r) == Quick::kExact) {
        out.SetSphere(at, r);
        return;
    }
    const Placement p = Place<false>(transform(), center);
    out.SetSphere(p.point, ReachOfSphere(radius, p.scale));
}

void BoxCollider::ComputeWorldShape(WorldShape& out) const {
    const Placement p = Place<true>(gameObject()->transform(), center);
    out.SetBox(p.point, glm::mat3_cast(p.rotation), glm::abs(size * p.scale) * 0.5f);
}

float BoxCollider::ReachAtScale(const glm::vec3& scale) const {
    return ReachOfBox(size, scale);
}

void BoxCollider::ComputeCoarseBounds(Bounds& out) const {
    glm::vec3 at;
    float reach;
    if (QuickPlace(at, reach) == Quick::kNone) {
        const Placement p = Place<false>(transform(), center);
        at = p.point;
        reach = ReachOfBox(size, p.scale);
    }
    out = SphereBox(at, reach);  // the sphere that holds the box
}

void Rigidbody::EngineAttach() {
    gameObject()->engine().physics().Register(*this);
}

void Rigidbody::EngineDetach() {
    gameObject()->engine().physics().Unregister(*this);
}

}  // namespace eng
