#pragma once
// Trigger volumes and the rigidbody marker.
//
// A collider registers with the engine's Physics when it is added and leaves when it is
// finally destroyed; while its component is enabled and its object active it takes part in
// the trigger pass and in overlap queries. Contacts only arise for a pair where at least one
// side has a Rigidbody on its object or an ancestor: field objects without one never touch
// each other, however they overlap.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/bit_cast.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/shapes.h"

namespace eng {

class Physics;
class Rigidbody;

class Collider : public Component {
public:
    // We only do triggers: a pair where neither side is a trigger makes no contact.
    bool isTrigger = true;
    // Offset of the volume in the object's local space.
    glm::vec3 center{0.0f};

    // The world volume from the current transforms. Worked out again only when the
    // transforms or the volume's own values (centre, size) have changed since the last call.
    const WorldShape& worldShape() const;
    Bounds bounds() const { return worldShape().bounds; }
    // The Rigidbody on this object or its nearest ancestor that has one, or null.
    Rigidbody* attachedRigidbody() const;

    // Switching a collider off ends its contacts; switched on again, contacts start anew.
    void OnDisable() override;

protected:
    // `volume` points at the subclass's own values besides the centre (a sphere's radius, a
    // box's size), `count` floats of them; the kept world volume goes when they change.
    Collider(const float* volume, int count, bool hasCoarseBounds = false, bool sphere = false)
        : volume_(volume),
          volumeCount_(count),
          hasCoarseBounds_(hasCoarseBounds),
          sphere_(sphere) {}

    void EngineAttach() override;
    void EngineDetach() override;
    void EngineSwitchedOn() override;

    // Where a collider is, read without its kept volume, for the two places most field
    // colliders sit:
    // - a sphere at the top of the scene that is neither turned nor scaled (score balls) is
    //   its position and radius;
    // - a collider on a child of a top-level object (a barrier's parts, a ball in a holder):
    //   the top moves every frame, but what lies below its own offset changes only with the
    //   child's own values, the top's turn or scale, or the collider's centre or volume, and
    //   is kept until then (`part_`).
    // `at` is the centre and `reach` how far the volume reaches from it: for a sphere
    // (kExact) the very centre and radius its kept volume would get; for a box (kAround)
    // the sphere that holds it. Passes and queries read this for every such collider and
    // renew the kept volume only when they need it.
    enum class Quick { kNone, kExact, kAround };
    [[gnu::always_inline]] Quick QuickPlace(glm::vec3& at, float& reach) const {
        const Transform* t = transform();
        const Transform* top = t->parent();
        if (!top) {
            if (!sphere_ || !t->onlyMoves()) return Quick::kNone;
            at = t->localPosition() + center;
            reach = std::abs(*volume_);
            return Quick::kExact;
        }
        if (top->parent()) return Quick::kNone;
        if (!PartIsCurrent(*t, *top)) KeepPart(*t, *top);
        at = top->localPosition() + part_.offset;
        reach = part_.reach;
        return sphere_ ? Quick::kExact : Quick::kAround;
    }
    // The box around a sphere, as WorldShape::SetSphere makes it.
    static Bounds SphereBox(const glm::vec3& at, float radius) {
        return {at - glm::vec3(radius), at + glm::vec3(radius)};
    }
    // How far the volume reaches from its centre at world scale `scale`: exactly for a
    // sphere, the half diagonal for a box.
    virtual float ReachAtScale(const glm::vec3& scale) const = 0;

    // The world volume worked out afresh from the current transforms, into `out`.
    virtual void ComputeWorldShape(WorldShape& out) const = 0;
    // A box that holds the world volume, for a collider constructed with hasCoarseBounds
    // (where that is cheaper than the volume itself).
    virtual void ComputeCoarseBounds(Bounds& out) const {
        WorldShape whole;
        ComputeWorldShape(whole);
        out = whole.bounds;
    }

private:
    friend class Physics;

    // The last world volume and what it was worked out from (that first: it is read on
    // every pass). A volume may be kept only roughly: `rough()` always holds the whole volume
    // and `finite` tells whether it is finite, but `shape` is worked out only when `full`.
    struct KeptShape {
        bool valid = false;
        bool full = false;
        bool finite = false;
        uint64_t transformVersion = 0;
        glm::vec3 center{0.0f};
        float volume[3] = {};
        Bounds coarse;  // when not full: a box around the volume
        WorldShape shape;
        // A box that holds the volume, whichever way it is kept. Read from the shape itself
        // when full: a copy made as the shape is written would be read back wider than
        // it was written, which stalls.
        const Bounds& rough() const { return full ? shape.bounds : coarse; }
    };
    bool KeptIsCurrent() const {
        return kept_.valid && kept_.transformVersion == gameObject()->transform()->worldVersion() &&
               SameBits(&kept_.center.x, &center.x) &&
               (volumeCount_ == 1 ? Bits(kept_.volume[0]) == Bits(*volume_)
                                  : SameBits(kept_.volume, volume_));
    }
    // The kept volume, renewed first if anything it came from has changed.
    const KeptShape& Shape() const {
        if (kept_.full && KeptIsCurrent()) return kept_;
        return RenewShape();
    }
    // The kept volume, at least roughly (`coarse` and `finite` hold): for the many passive
    // colliders that only need to show they are far from every active one.
    const KeptShape& CoarseShape() const {
        if (!hasCoarseBounds_) return Shape();
        if (KeptIsCurrent()) return kept_;
        return RenewCoarse();
    }
    bool PartIsCurrent(const Transform& t, const Transform& top) const {
        return part_.top == &top && part_.ownVersion == t.ownVersion() &&
               part_.topTurnVersion == top.turnVersion() && SameBits(&part_.center.x, &center.x) &&
               (volumeCount_ == 1 ? Bits(part_.volume[0]) == Bits(*volume_)
                                  : SameBits(part_.volume, volume_));
    }
    void KeepPart(const Transform& t, const Transform& top) const;

    // Compared bit for bit, so that a NaN matches itself and -0 differs from 0.
    static uint32_t Bits(float f) { return BitCast<uint32_t>(f); }
    static bool SameBits(const float* a, const float* b) {
        return ((Bits(a[0]) ^ Bits(b[0])) | (Bits(a[1]) ^ Bits(b[1])) |
                (Bits(a[2]) ^ Bits(b[2]))) == 0;
    }
    const KeptShape& RenewShape() const;
    const KeptShape& RenewCoarse() const;
    void KeepSources() const;

    // The last AttachedRigidbody answer, kept by Physics (see Physics::KeptRigidbody).
    struct KeptRigidbody {
        Rigidbody* rigidbody = nullptr;
        uint64_t registryVersion = 0;
        uint64_t hierarchyVersion = 0;
        bool valid = false;
    };

    // What the passes read first, close together.
    const float* volume_;
    int volumeCount_;
    bool hasCoarseBounds_;
    bool sphere_;
    uint32_t contactSerial_ = 0;  // names this collider in the contact set; renewed on disable
    struct PartPlacement {
        const Transform* top = nullptr;
        uint64_t ownVersion = 0;
        uint64_t topTurnVersion = 0;
        glm::vec3 center{0.0f};
        float volume[3] = {};
        glm::vec3 offset{0.0f};  // of the centre from the top's own offset
        float reach = 0.0f;
    };
    mutable PartPlacement part_;
    // Read only for colliders near something, or when they change.
    mutable KeptRigidbody keptRigidbody_;
    mutable KeptShape kept_;
    size_t registryIndex_ = 0;
    bool warnedBadLayer_ = false;
};

// A sphere of `radius` around `center`, scaled by the largest absolute component of the
// object's world scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    SphereCollider() : Collider(&radius, 1, false, true) {}
    explicit SphereCollider(float r) : Collider(&radius, 1, false, true), radius(r) {}

protected:
    void ComputeWorldShape(WorldShape& out) const override;
    float ReachAtScale(const glm::vec3& scale) const override;
};

// A box of `size` around `center`, turned with the object's world rotation and stretched
// by its world scale.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    BoxCollider() : Collider(&size.x, 3, true) {}
    explicit BoxCollider(const glm::vec3& s) : Collider(&size.x, 3, true), size(s) {}

protected:
    void ComputeWorldShape(WorldShape& out) const override;
    void ComputeCoarseBounds(Bounds& out) const override;
    float ReachAtScale(const glm::vec3& scale) const override;
};

// Marks an object (and the colliders on it and below it) as moving by its own code rather
// than being pushed by physics. Its colliders' contacts are also delivered to its object.
class Rigidbody : public Component {
public:
    bool isKinematic = true;  // the only kind there is: nothing is simulated

protected:
    void EngineAttach() override;
    void EngineDetach() override;
};

}  // namespace eng
