/*
 * Derives world placement from local values by walking up the parents. Setters write the local
 * value, refresh the turn or scale note where one applies, and then call Changed(), which drops
 * the kept world matrices of the subtree. Readers call MakeFresh() before they use or fill a kept
 * matrix. World setters convert into the parent's space and end in a local write. Reparenting also
 * raises the running engine's hierarchyVersion, so it needs a current EngineContext.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/bit_cast.h"
#include "engine/core/game_object.h"

namespace eng {

float NormalizeAngle(float degrees) {
    // fmod keeps the sign, so -450 leaves -90 here and 270 after the next step.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 as a float, which would lie
    // outside the range.
    if (a >= 360.0f) a -= 360.0f;
    // Snap values within rounding noise of a full turn back to zero.
    if (a > 359.9999f) a = 0.0f;
    return a;
}

glm::quat EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // Compared by bits because -0.0 equals 0 but has a sine of -0.0, which could change the signs
    // of zero parts.
    if (BitCast<uint32_t>(d.x) == 0 && BitCast<uint32_t>(d.z) == 0) {
        // An upright turn (the usual one): a turn by +0 about any axis is exactly (1, +0,
        // +0, +0), so its sine and cosine need not be worked out, and multiplying by it only
        // turns the zero parts into +0 when the values are finite (a zero sine too). The
        // result is the same to the bit.
        const glm::quat turn = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
        if (turn.w - turn.w == 0.0f && turn.y - turn.y == 0.0f)  // both finite
            return {turn.w, 0.0f, turn.y == 0.0f ? 0.0f : turn.y, 0.0f};
        // An infinite or NaN angle goes through the full products, so NaN spreads to the other
        // parts just as in the general case.
        const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
        return turn * none * none;
    }
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for R = Ry Rx Rz: m(1,2) = -sin x.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // Rounding can push the sine slightly past 1, where asin returns NaN; the clamp above prevents
    // that.
    float x = std::asin(sx);
    float y, z;
    // The limit is reached about a quarter of a degree from straight up or down. Beyond it cos x
    // is almost 0, and both atan2 calls would work on little but rounding noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        // With x at 90 only y - z can be told apart, so (90, 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalizeAngle(glm::degrees(x)), NormalizeAngle(glm::degrees(y)),
            NormalizeAngle(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return {NormalizeAngle(localEuler_.x), NormalizeAngle(localEuler_.y),
            NormalizeAngle(localEuler_.z)};
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    // Stored as given and wrapped only on reading: 450 stays 450 here and reads as 90.
    localEuler_ = degrees;
    localRotation_ = EulerToQuat(degrees);
    NoteTurn();
    Changed();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    // The angles may differ from those the turn was built from: asin keeps x within 90 degrees of
    // 0, so a turn of (120, 0, 0) reads back as (60, 180, 180).
    localEuler_ = QuatToEuler(localRotation_);
    NoteTurn();
    Changed();
}

void Transform::MarkChildrenStale() {
    // A stale transform's subtree is stale already, so the walk stops there.
    for (Transform* child : children_)
        if (child->fresh_) child->MarkStale();
}

void Transform::MakeFresh() const {
    if (fresh_) return;
    // Ancestors come first: Changed() on a stale ancestor does not walk down, so a fresh child
    // below it would keep an outdated matrix.
    if (parent_) parent_->MakeFresh();
    fresh_ = true;
}

glm::mat4 Transform::localMatrix() const {
    // Translation times rotation times scale: a point is scaled first, then turned, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    MakeFresh();
    if (kept_ & kWorldMatrix) return worldMatrix_;
    // Composed from this transform upwards, as always: the kept value is the same.
    glm::mat4 m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    worldMatrix_ = m;
    kept_ |= kWorldMatrix;
    return m;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // Uses the parent's kept matrix, so moving a leaf never requires building the leaf's own.
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

glm::vec3 Transform::PositionUnderParent(float x, float y, float z) const {
    // Needs a parent; SetPosition checks for one before calling.
    return parent_->InverseTransformPoint({x, y, z});
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is the parent's times the local one, so the inverse of the parent's is
    // applied on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const {
    if (!parent_) return localEulerAngles();
    return QuatToEuler(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    if (!parent_) {
        SetLocalEulerAngles(degrees);
        return;
    }
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    // Multiplies per axis and ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
    // degrees about Y still reports (2, 1, 1), though its own z axis is the one stretched.
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
    // A pure turn about the own vertical axis of an upright object keeps exact angles.
    if (space == Space::Self && degrees.x == 0 && degrees.z == 0 && localEuler_.x == 0 &&
        localEuler_.z == 0) {
        // Adding angles avoids the drift of repeated quaternion products; 350 plus 20 is stored as
        // 370 and reads as 10.
        SetLocalEulerAngles({0, localEuler_.y + degrees.y, 0});
        return;
    }
    glm::quat delta = EulerToQuat(degrees);
    if (space == Space::Self) {
        // A delta on the right turns about the own axes, one on the left about the world's.
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // The own-axes delta is turned but not scaled, so its length stays in world units.
    glm::vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    SetPosition(position() + worldDelta);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    MakeFresh();
    if (!(kept_ & kInverseWorldMatrix)) {
        inverseWorldMatrix_ = glm::inverse(localToWorldMatrix());
        kept_ |= kInverseWorldMatrix;
    }
    return glm::vec3(inverseWorldMatrix_ * glm::vec4(world, 1.0f));
}

std::vector<Transform*>* Transform::Siblings() const {
    return parent_ ? &parent_->children_ : nullptr;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
    ++EngineContext::Current()->hierarchyVersion;
    Changed();  // the parent is one of its own values (ownVersion)
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refusing itself and its own descendants keeps the hierarchy free of cycles, which would make
    // the walks up the parents endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // Read before detaching, while the old parent still counts.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    ++EngineContext::Current()->hierarchyVersion;
    Changed();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 gives 3. An axis the parent scales to 0
        // gets 0 instead of a division by zero.
        localScale_ =
            glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0);
        NoteScale();
        Changed();
    }
    // Told last, when the parent and all local values are final.
    owner_->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (auto* siblings = Siblings()) {
        auto it = std::find(siblings->begin(), siblings->end(), this);
        return static_cast<int>(it - siblings->begin());
    }
    return owner_->RootIndex();
}

void Transform::SetSiblingIndex(int index) {
    auto* siblings = Siblings();
    if (!siblings) {
        owner_->SetRootIndex(index);
        return;
    }
    std::erase(*siblings, this);
    // The index counts places with this transform taken out: moving A to 2 in [A, B, C] leaves [B,
    // C], then gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // For a child, the clamp in SetSiblingIndex cuts this down to the end of the list.
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as a child of itself; a null ancestor gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace eng
