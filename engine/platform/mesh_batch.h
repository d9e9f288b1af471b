#pragma once
// Instanced drawing of the built-in meshes: one draw call for every instance of one mesh
// shape with one look, however many balls share it. Each instance carries its matrix and
// its material values: the main colour (times "ColorCustom"), the glow ("_EmissionColor")
// and the white "flash".
//
// Shapes are made at unit size on first use and kept; an instance's MeshDesc size is part
// of its matrix, so every sphere, whatever its diameter, shares one shape.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/gl.h"
#include "engine/platform/gl_shader.h"
#include "engine/platform/render_stats.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace eng::platform {

struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;     // rgb, alpha
    glm::vec4 emission;  // rgb glow added on top, brighter at the rim
    glm::vec4 params;    // flash 0..1, lit 0/1, textured 0/1, closed 0/1
};

struct MeshLight {
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 towardsLight{0.3f, 1.0f, -0.4f};
};

class MeshBatch {
public:
    ~MeshBatch();
    bool Init(std::string_view versionLine);

    // The index of the unit shape for `desc` (made on first use).
    int ShapeFor(const MeshDesc& desc);
    bool ShapeClosed(int shape) const { return shapes_[static_cast<size_t>(shape)].closed; }

    void Begin(const glm::mat4& viewProjection, const MeshLight& light);
    // One draw call for all of `instances`; blend and depth state are the caller's.
    void Draw(int shape, std::span<const MeshInstance> instances, GLuint texture,
              RenderStats& stats);

private:
    struct Shape {
        MeshKind kind;
        int segments;
        float innerRatio;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        bool closed = true;
    };

    ShaderProgram program_;
    GLint viewProjection_ = -1, cameraPosition_ = -1, towardsLight_ = -1;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Shape> shapes_;
};

}  // namespace eng::platform
