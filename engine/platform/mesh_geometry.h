#pragma once
// Geometry of the built-in meshes at unit size (the renderer scales each instance by its
// MeshDesc size), with normals and texture coordinates. Triangles wind counter-clockwise
// seen from outside in the world's own coordinates.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_renderer.h"

namespace eng::platform {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    bool closed = true;  // a closed solid: back faces can be culled
};

// The geometry of `desc` with size (1, 1, 1); segments are clamped to 3..128.
MeshGeometry BuildUnitMesh(const MeshDesc& desc);

}  // namespace eng::platform
