/*
 * Draws many copies of a unit mesh in one instanced call. Init builds the program and the instance
 * buffer, ShapeFor uploads a mesh once and returns its index, Begin sets the view and light, and
 * Draw refills the instance buffer and issues the call. The shapes share that one buffer, so a
 * Draw overwrites the instances of the one before. Init must come before ShapeFor, because the
 * vertex arrays store the buffer's name.
 */
#include "engine/platform/mesh_batch.h"

#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/mesh_geometry.h"

namespace eng::platform {
namespace {

// Locations 0 to 2 advance per vertex and 3 to 9 per instance; ShapeFor sets the same numbers, so
// both must change together. The inverse transpose keeps normals perpendicular to the surface when
// a matrix scales its axes unequally.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec4 vParams;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission;
    vParams = iParams;
    gl_Position = uViewProjection * world;
}
)";

// vParams holds flash in x, lit in y, the texture look in z (0 none, 1 by uv, 2 sky) and closed in
// w. Lit surfaces get 0.4 to 1.1 times their colour plus a highlight of up to 0.35. The glow
// factor runs from 0.6 facing the camera to 2.0 at the rim. Flash is mixed in last, so at 1 it
// covers light and glow with white.
constexpr const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec4 vParams;
uniform vec3 uCameraPosition;
uniform vec3 uTowardsLight;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    // Flat shapes are lit on whichever side is seen.
    if (vParams.w < 0.5 && dot(n, v) < 0.0) n = -n;
    vec4 base = vColor;
    if (vParams.z > 0.5) {
        // One picture lookup for both textured looks (untextured meshes make none). A sky
        // tiles the world's ground plane, and its alpha says how much the surface colour
        // tints it (stars, at alpha 0, keep their own colour).
        bool sky = vParams.z > 1.5;
        vec4 picture = texture(uTexture, sky ? fract(vWorld.xz / 110.0) : vUv);
        base = sky ? vec4(mix(picture.rgb, picture.rgb * vColor.rgb, picture.a), vColor.a)
                   : base * picture;
    }
    vec3 color = base.rgb;
    if (vParams.y > 0.5) {
        float diffuse = max(dot(n, uTowardsLight), 0.0);
        vec3 h = normalize(uTowardsLight + v);
        float specular = pow(max(dot(n, h), 0.0), 40.0) * 0.35;
        color = base.rgb * (0.4 + 0.7 * diffuse) + vec3(specular);
    }
    float rim = 1.0 - max(dot(n, v), 0.0);
    color += vEmission.rgb * (0.6 + 1.4 * rim * rim);
    color = mix(color, vec3(1.0), clamp(vParams.x, 0.0, 1.0));
    fragColor = vec4(color, base.a);
}
)";

}  // namespace

MeshBatch::~MeshBatch() {
    for (Shape& s : shapes_) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool MeshBatch::Init(std::string_view versionLine) {
    if (!program_.Build("mesh", versionLine, kVertexShader, kFragmentShader)) return false;
    viewProjection_ = program_.Uniform("uViewProjection");
    cameraPosition_ = program_.Uniform("uCameraPosition");
    towardsLight_ = program_.Uniform("uTowardsLight");
    glUseProgram(program_.id());
    // The sampler keeps unit 0 from here on, matching GL_TEXTURE0 in Draw. glUniform1i acts on the
    // program in use, hence the glUseProgram before it.
    glUniform1i(program_.Uniform("uTexture"), 0);
    glGenBuffers(1, &instanceBuffer_);
    shapes_.reserve(16);
    return true;
}

int MeshBatch::ShapeFor(const MeshDesc& desc) {
    const bool ring = desc.kind == MeshKind::Ring;
    // innerRatio counts for rings alone, so discs that differ just in it share a shape; ring
    // ratios 0.5 and 0.50005 also match.
    for (size_t i = 0; i < shapes_.size(); ++i) {
        const Shape& s = shapes_[i];
        if (s.kind == desc.kind && s.segments == desc.segments &&
            (!ring || std::abs(s.innerRatio - desc.innerRatio) < 1e-4f))
            return static_cast<int>(i);
    }
    const MeshGeometry geometry = BuildUnitMesh(desc);
    Shape shape{desc.kind, desc.segments, desc.innerRatio};
    shape.closed = geometry.closed;
    shape.indexCount = static_cast<GLsizei>(geometry.indices.size());
    glGenVertexArrays(1, &shape.vao);
    glGenBuffers(1, &shape.vbo);
    glGenBuffers(1, &shape.ibo);
    glBindVertexArray(shape.vao);
    glBindBuffer(GL_ARRAY_BUFFER, shape.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the element buffer binding, so this must happen while it is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shape.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(uint16_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    const auto vstride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vstride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vstride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vstride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Per-instance attributes: seven vec4 read from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The seven are the four matrix columns, then colour, emission and params, 16 bytes each: k =
    // 4 reads the colour at byte 64 into location 7. MeshInstance must keep this order without
    // gaps.
    const auto istride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (int k = 0; k < 7; ++k) {
        const GLuint location = static_cast<GLuint>(3 + k);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(
            location, 4, GL_FLOAT, GL_FALSE, istride,
            reinterpret_cast<const void*>(static_cast<size_t>(k) * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    shapes_.push_back(shape);
    return static_cast<int>(shapes_.size()) - 1;
}

void MeshBatch::Begin(const glm::mat4& viewProjection, const MeshLight& light) {
    glUseProgram(program_.id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(cameraPosition_, 1, glm::value_ptr(light.cameraPosition));
    const glm::vec3 towards = glm::normalize(light.towardsLight);
    glUniform3fv(towardsLight_, 1, glm::value_ptr(towards));
}

void MeshBatch::Draw(int shape, std::span<const MeshInstance> instances, GLuint texture,
                     RenderStats& stats) {
    if (instances.empty() || shape < 0 || static_cast<size_t>(shape) >= shapes_.size()) return;
    const Shape& s = shapes_[static_cast<size_t>(shape)];
    glUseProgram(program_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances.size_bytes();
    // Grows only when a frame has more instances than any before; otherwise orphaned and refilled.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Passing null detaches the old storage, so refilling need not wait for draws still reading
    // it. At 112 bytes an instance, going from room for 10 to 11 instances doubles the buffer from
    // 1120 to 2240 bytes. The vertex arrays refer to the buffer by name and stay valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    glBindVertexArray(s.vao);
    // Back faces of a closed shape are hidden anyway, while an open one is seen from both sides.
    // The front-face winding comes from the caller, and the culling state stays as set here after
    // the call.
    if (s.closed) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    // Unbound so that a later element buffer binding cannot alter this shape's vertex array.
    glBindVertexArray(0);
    ++stats.drawCalls;
    ++stats.fieldDrawCalls;
    stats.meshInstances += static_cast<int>(instances.size());
}

}  // namespace eng::platform
