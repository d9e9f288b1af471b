#pragma once
// Collision volumes in world space and the exact overlap tests between them. Boxes are
// oriented (unit axes plus half extents); touching counts as overlapping.

#include <cmath>

#include <glm/glm.hpp>

namespace eng {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    bool Contains(const glm::vec3& p) const {
        return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
    }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

struct WorldShape {
    enum class Kind { Sphere, Box };

    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};
    float radius = 0.0f;                                    // sphere
    glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes
    glm::vec3 halfExtents{0.0f};                            // box: half size along each axis
    Bounds bounds;
    bool finite = true;

    static WorldShape Sphere(const glm::vec3& center, float radius);
    static WorldShape Box(const glm::vec3& center, const glm::mat3& axes,
                          const glm::vec3& halfExtents);
    // The same in place, for a shape that is kept and renewed: only the values of the new
    // kind are written (the others keep what they had).
    void SetSphere(const glm::vec3& center, float radius);
    void SetBox(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents);
    // False for a shape with a non-finite value (it then overlaps nothing). Every value feeds
    // the bounds, and a NaN or an infinity anywhere reaches them; SetSphere and SetBox tell
    // it from the bounds they have at hand (reading them back at once would stall).
    bool IsFinite() const { return finite; }
    static bool BoundsAreFinite(const Bounds& b) {
        // Zero times a finite value is a zero; times an infinity or a NaN it is a NaN, which
        // every sum it joins keeps.
        const glm::vec3 zeros = 0.0f * b.min + 0.0f * b.max;
        return zeros.x + zeros.y + zeros.z == 0.0f;
    }
};

// Inline: kept volumes are renewed in the trigger pass for every moving collider.
inline void WorldShape::SetSphere(const glm::vec3& c, float r) {
    kind = Kind::Sphere;
    center = c;
    radius = std::abs(r);
    const Bounds b{c - glm::vec3(radius), c + glm::vec3(radius)};
    bounds = b;
    finite = BoundsAreFinite(b);
}

bool Overlaps(const WorldShape& a, const WorldShape& b);

// The tests behind Overlaps, for the shape kinds named.
bool SpheresOverlap(const glm::vec3& ca, float ra, const glm::vec3& cb, float rb);
bool SphereOverlapsBox(const glm::vec3& center, float radius, const WorldShape& box);
bool BoxesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace eng
