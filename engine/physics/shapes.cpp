/*
 * Builds world volumes and decides whether two of them touch. Setting a box also works out its
 * axis-aligned bounds and its finite flag, so the three always belong together. Overlaps picks one
 * of three exact tests by the kinds of the two shapes; each compares with the limit included, so
 * contact at a single point counts. The tests read neither the bounds nor the finite flag: NaN
 * comparisons are false, so shapes must be known to be finite before they get here.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

WorldShape WorldShape::Sphere(const glm::vec3& center, float radius) {
    WorldShape s;
    s.SetSphere(center, radius);
    return s;
}

WorldShape WorldShape::Box(const glm::vec3& center, const glm::mat3& axes,
                           const glm::vec3& halfExtents) {
    WorldShape s;
    s.SetBox(center, axes, halfExtents);
    return s;
}

void WorldShape::SetBox(const glm::vec3& c, const glm::mat3& turn, const glm::vec3& half) {
    kind = Kind::Box;
    center = c;
    halfExtents = glm::abs(half);
    // Each axis adds its absolute components times its half size. A box with half sizes of 1
    // turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and z, and 1 along y.
    glm::vec3 reach(0.0f);
    for (int i = 0; i < 3; ++i) {
        axes[i] = turn[i];
        reach += glm::abs(turn[i]) * halfExtents[i];
    }
    const Bounds b{c - reach, c + reach};
    bounds = b;
    finite = BoundsAreFinite(b);
}

bool SpheresOverlap(const glm::vec3& ca, float ra, const glm::vec3& cb, float rb) {
    // Squares on both sides spare the root: radii 1 and 2 with centres 3 apart give 9 <= 9, a
    // touch.
    const glm::vec3 d = cb - ca;
    const float reach = ra + rb;
    return glm::dot(d, d) <= reach * reach;
}

bool SphereOverlapsBox(const glm::vec3& center, float radius, const WorldShape& box) {
    // Distance from the sphere's centre to the closest point of the box, in box axes.
    const glm::vec3 d = center - box.center;
    // Only the part of the offset beyond each face counts. With half sizes of 1 and an offset of
    // (3, 2, 0), the excesses 2 and 1 give 5: radius 2 misses (4), radius 2.5 hits (6.25). A
    // centre inside the box gives 0.
    float outside = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float along = glm::dot(d, box.axes[i]);
        const float excess = std::abs(along) - box.halfExtents[i];
        if (excess > 0.0f) outside += excess * excess;
    }
    return outside <= radius * radius;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the three face normals of each box and the nine edge cross products.
    // The small epsilon keeps near-parallel edges (zero cross products) from separating.
    constexpr float kEpsilon = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;

    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        // The offset is known along a's axes; column j of r turns it onto b's axis j.
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // Axis a_i x b_j.
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tij) > ra + rb) return false;
        }
    }
    return true;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    using Kind = WorldShape::Kind;
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere)
        return SpheresOverlap(a.center, a.radius, b.center, b.radius);
    if (a.kind == Kind::Sphere) return SphereOverlapsBox(a.center, a.radius, b);
    if (b.kind == Kind::Sphere) return SphereOverlapsBox(b.center, b.radius, a);
    return BoxesOverlap(a, b);
}

}  // namespace eng
