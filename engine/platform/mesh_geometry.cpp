/*
 * Builds the built-in meshes at unit size, centred on the origin, with normals and texture
 * coordinates. BuildUnitMesh picks a generator, which appends vertices and joins them by index
 * through AddFacing. That helper orders a triangle counter-clockwise as seen from outside, so the
 * generators need not track winding themselves; back-face culling relies on that order.
 */
#include "engine/platform/mesh_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace eng::platform {
namespace {

// The 16-bit casts hold because segments stop at 128: the largest mesh, a sphere, then has 65 x
// 129 = 8385 vertices.
void AddTriangle(MeshGeometry& g, int a, int b, int c) {
    g.indices.push_back(static_cast<uint16_t>(a));
    g.indices.push_back(static_cast<uint16_t>(b));
    g.indices.push_back(static_cast<uint16_t>(c));
}

// Adds a triangle, turned if needed so that it faces along `outward`.
void AddFacing(MeshGeometry& g, int a, int b, int c, glm::vec3 outward) {
    const glm::vec3 pa = g.vertices[a].position, pb = g.vertices[b].position,
                    pc = g.vertices[c].position;
    // The cross product points to the side from which a, b, c run counter-clockwise; a negative
    // dot means the wrong side, and swapping b and c turns it. Only the sign counts, so outward
    // need not have unit length.
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) >= 0.0f)
        AddTriangle(g, a, b, c);
    else
        AddTriangle(g, a, c, b);
}

int AddVertex(MeshGeometry& g, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    g.vertices.push_back({p, n, uv});
    return static_cast<int>(g.vertices.size()) - 1;
}

MeshGeometry Sphere(int segments) {
    MeshGeometry g;
    // With 3 segments the division gives 1, which would leave only the two poles; 2 adds an
    // equator.
    const int rings = std::max(2, segments / 2);
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = v * glm::pi<float>();
        // The column at s = segments repeats the first with u = 1, so the texture does not run
        // backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = u * glm::two_pi<float>();
            const glm::vec3 n{std::sin(phi) * std::sin(theta), std::cos(phi),
                              std::sin(phi) * std::cos(theta)};
            AddVertex(g, n * 0.5f, n, {u, v});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            const glm::vec3 centre =
                glm::normalize(g.vertices[a].normal + g.vertices[d].normal + 1e-6f);
            // In the top row a and b meet at the pole, in the bottom row c and d do, so those rows
            // get one triangle per segment instead of two.
            if (r > 0) AddFacing(g, a, c, b, centre);
            if (r < rings - 1) AddFacing(g, b, c, d, centre);
        }
    }
    return g;
}

MeshGeometry Cube() {
    MeshGeometry g;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u must not be parallel to n, or the cross product would be zero and the face would
        // collapse.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 w = glm::cross(n, u);
        const int base = static_cast<int>(g.vertices.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Each face has its own four corners, so normals stay flat at the edges. For n = (1, 0,
        // 0), corner (-1, 1) lands at (0.5, -0.5, 0.5) with uv (0, 1).
        for (const glm::vec2& c : corners)
            AddVertex(g, (n + u * c.x + w * c.y) * 0.5f, n, (c + 1.0f) * 0.5f);
        AddFacing(g, base, base + 1, base + 2, n);
        AddFacing(g, base, base + 2, base + 3, n);
    }
    return g;
}

// A flat ring (inner > 0) or disc (inner = 0) in the xz plane at height y, facing `up`.
void FlatRing(MeshGeometry& g, int segments, float inner, float y, glm::vec3 up) {
    const int centre = inner <= 0.0f ? AddVertex(g, {0, y, 0}, up, {0.5f, 0.5f}) : -1;
    // Indices count from the vertices already in g, since Cylinder appends its caps to its side.
    const int first = static_cast<int>(g.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
        const glm::vec3 dir{std::sin(t), 0, std::cos(t)};
        AddVertex(g, dir * 0.5f + glm::vec3(0, y, 0), up,
                  {0.5f + dir.x * 0.5f, 0.5f - dir.z * 0.5f});
        // Outer and inner vertices alternate, so segment s of a ring starts at first + 2 * s.
        if (inner > 0.0f)
            AddVertex(g, dir * 0.5f * inner + glm::vec3(0, y, 0), up,
                      {0.5f + dir.x * 0.5f * inner, 0.5f - dir.z * 0.5f * inner});
    }
    for (int s = 0; s < segments; ++s) {
        if (inner <= 0.0f) {
            AddFacing(g, centre, first + s, first + s + 1, up);
        } else {
            const int a = first + 2 * s, b = a + 1, c = a + 2, d = a + 3;
            AddFacing(g, a, b, c, up);
            AddFacing(g, b, d, c, up);
        }
    }
}

MeshGeometry Cylinder(int segments) {
    MeshGeometry g;
    const int first = 0;
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float t = u * glm::two_pi<float>();
        const glm::vec3 n{std::sin(t), 0, std::cos(t)};
        AddVertex(g, n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 1});
        AddVertex(g, n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 0});
    }
    for (int s = 0; s < segments; ++s) {
        const int a = first + 2 * s, b = a + 1, c = a + 2, d = a + 3;
        const glm::vec3 out = g.vertices[a].normal + g.vertices[c].normal;
        AddFacing(g, a, b, c, out);
        AddFacing(g, b, d, c, out);
    }
    // The caps bring their own rim vertices with vertical normals, which keeps the edge sharp: 16
    // segments give 34 side vertices and 18 per cap.
    FlatRing(g, segments, 0.0f, 0.5f, {0, 1, 0});
    FlatRing(g, segments, 0.0f, -0.5f, {0, -1, 0});
    return g;
}

MeshGeometry Quad() {
    MeshGeometry g;
    g.closed = false;
    const glm::vec3 n{0, 0, -1};
    AddVertex(g, {-0.5f, -0.5f, 0}, n, {0, 1});
    AddVertex(g, {0.5f, -0.5f, 0}, n, {1, 1});
    AddVertex(g, {0.5f, 0.5f, 0}, n, {1, 0});
    AddVertex(g, {-0.5f, 0.5f, 0}, n, {0, 0});
    AddFacing(g, 0, 1, 2, n);
    AddFacing(g, 0, 2, 3, n);
    return g;
}

}  // namespace

MeshGeometry BuildUnitMesh(const MeshDesc& desc) {
    const int segments = std::clamp(desc.segments, 3, 128);
    switch (desc.kind) {
        case MeshKind::Sphere:
            return Sphere(segments);
        case MeshKind::Cube:
            return Cube();
        case MeshKind::Cylinder:
            return Cylinder(segments);
        case MeshKind::Quad:
            return Quad();
        case MeshKind::Disc:
        case MeshKind::Ring: {
            MeshGeometry g;
            g.closed = false;
            // The lower limit keeps a ring above 0, which FlatRing takes for a disc; the upper one
            // leaves it some width. A ratio of 0.6 gives radii 0.5 and 0.3.
            const float inner =
                desc.kind == MeshKind::Ring ? std::clamp(desc.innerRatio, 0.01f, 0.99f) : 0.0f;
            FlatRing(g, segments, inner, 0.0f, {0, 1, 0});
            return g;
        }
    }
    // Reached just for a kind outside the cases above.
    return Sphere(segments);
}

}  // namespace eng::platform
