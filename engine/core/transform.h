#pragma once
// Placement of a scene object: local position, rotation (kept both as euler angles in
// degrees and as a quaternion), local scale, and the parent/children hierarchy with sibling
// order. Euler angles apply Z, then X, then Y, so a rotation r about the vertical axis
// gives the forward direction (sin r, 0, cos r).
//
// World matrices are worked out on demand and kept until the transform or one of its
// ancestors changes: every change marks the transform and its subtree stale (stopping at a
// part already stale, whose subtree is stale too), and a stale transform is only made
// fresh after its ancestors are. A kept value is the very one a fresh computation gives.

#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine_context.h"

namespace eng {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    // Local placement.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Changed();
    }
    glm::vec3 localEulerAngles() const;  // each angle in [0, 360)
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return localScale_; }
    // True while the local rotation is (1, 0, 0, 0) and the local scale 1, bit for bit: such
    // a transform only moves what it holds, and world placement can skip the turn.
    bool onlyMoves() const { return turnedOrScaled_ == 0; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        NoteScale();
        Changed();
    }

    // World placement.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p) {
        // Inline for the usual holder of field objects, the top of the scene.
        localPosition_ = parent_ ? PositionUnderParent(p.x, p.y, p.z) : p;
        Changed();
    }
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;  // each angle in [0, 360)
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 localMatrix() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Turns by euler angles, about the own axes (Space::Self) or the world's.
    void Rotate(const glm::vec3& degrees, Space space = Space::Self);
    // Moves by `delta`, along the own axes (Space::Self) or the world's.
    void Translate(const glm::vec3& delta, Space space = Space::Self);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // A number that changes whenever the world placement of this transform may have changed
    // (its own local values, an ancestor's, or its parent). Lets callers keep values derived
    // from the world placement until then.
    uint64_t worldVersion() const {
        if (!fresh_) {
            if (parent_)
                MakeFresh();
            else
                fresh_ = true;  // nothing above it to make fresh first
        }
        return worldVersion_;
    }
    // Numbers that change with this transform's own values alone, not its ancestors': any of
    // its local values or its parent (ownVersion), its local rotation or scale (turnVersion).
    uint64_t ownVersion() const { return ownVersion_; }
    uint64_t turnVersion() const { return turnVersion_; }
    // A number that changes whenever any transform gets another parent (or none), in the
    // running engine.
    static uint64_t hierarchyVersion() {
        const EngineContext* context = EngineContext::Current();
        return context ? context->hierarchyVersion : 0;
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world placement; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();
    std::vector<Transform*>* Siblings() const;
    // The placement of this transform changed: its world values and its subtree's are stale.
    void Changed() {
        ++ownVersion_;
        if (fresh_) MarkStale();
    }
    // Inline up to the children: most moving objects are leaves.
    void MarkStale() {
        fresh_ = false;
        kept_ = 0;
        ++worldVersion_;
        if (!children_.empty()) MarkChildrenStale();
    }
    void MarkChildrenStale();
    void MakeFresh() const;
    // Keep turnedOrScaled_ after the local rotation or scale was written, bit for bit (a turn
    // written with a negative zero counts as a turn).
    void NoteTurn() {
        static constexpr glm::quat kNoTurn{1.0f, 0.0f, 0.0f, 0.0f};
        const bool turned = std::memcmp(&localRotation_, &kNoTurn, sizeof kNoTurn) != 0;
        ++turnVersion_;
        turnedOrScaled_ =
            static_cast<uint8_t>((turnedOrScaled_ & ~kTurned) | (turned ? kTurned : 0));
    }
    void NoteScale() {
        static constexpr glm::vec3 kUnitScale{1.0f};
        const bool scaled = std::memcmp(&localScale_, &kUnitScale, sizeof kUnitScale) != 0;
        ++turnVersion_;
        turnedOrScaled_ =
            static_cast<uint8_t>((turnedOrScaled_ & ~kScaled) | (scaled ? kScaled : 0));
    }
    // The local position for a world position, taken as three values: a vector handed over
    // by address would have to be stored first, and reading it back stalls.
    glm::vec3 PositionUnderParent(float x, float y, float z) const;

    enum KeptValue : uint8_t { kWorldMatrix = 1, kInverseWorldMatrix = 2 };

    // The values walked up the hierarchy every frame first, close together.
    GameObject* owner_;
    Transform* parent_ = nullptr;
    // Kept world values; valid while fresh_ and their bit is set in kept_.
    mutable bool fresh_ = false;  // fresh implies every ancestor is fresh
    mutable uint8_t kept_ = 0;
    enum TurnedOrScaled : uint8_t { kTurned = 1, kScaled = 2 };
    uint8_t turnedOrScaled_ = 0;  // bits of TurnedOrScaled: onlyMoves() while none is set
    uint64_t worldVersion_ = 0;
    uint64_t ownVersion_ = 0;
    uint64_t turnVersion_ = 0;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    glm::vec3 localEuler_{0.0f};
    std::vector<Transform*> children_;
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable glm::mat4 inverseWorldMatrix_{1.0f};
};

// Euler helpers shared with tweens and the renderer.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)
float NormalizeAngle(float degrees);        // into [0, 360)

}  // namespace eng
