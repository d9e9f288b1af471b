/*
 * Gathers flat quads on the CPU and draws them in as few indexed calls as their state allows. Init
 * builds the one shader program and a fixed index buffer; after that Begin sets the camera and the
 * starting state, and SetState and Add may alternate freely. A blend change, a picture change that
 * matters or a full vertex store flushes early, but the last quads are drawn only when Flush is
 * called. The mode travels in each vertex, so text, pictures and plain shapes can share a draw
 * call.
 */
#include "engine/platform/quad_batch.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

namespace eng::platform {
namespace {

// The parameter bytes arrive normalised to 0..1, so multiplying by 255 gives them back. They are
// passed flat because a mode number must not be interpolated across a triangle.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams * 255.0;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Mode 2 cuts the font's distance value at a threshold that param lowers: 0 cuts at 0.5, 0.4 at
// 0.3, which fattens the glyphs, and fwidth fits the soft edge to the size on screen. Mode 4
// measures the turn from the v = 0 side: uv (1, 0.5) gives p = (0.5, 0), a quarter turn, and is
// kept only when param is at least 0.25. Mode 5 expects uv to run from the circle's centre, with
// the rim at length 1.
constexpr const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
uniform sampler2D uPicture;
uniform sampler2D uFont;
uniform sampler2D uWorld;
uniform float uFontScaleV;
out vec4 fragColor;
void main() {
    int mode = int(vParams.x + 0.5);
    float param = vParams.y / 255.0;
    vec4 color = vColor;
    if (mode == 1) {
        color *= texture(uPicture, vUv);
    } else if (mode == 2) {
        float d = texture(uFont, vec2(vUv.x, vUv.y * uFontScaleV)).r;
        float edge = 0.5 - param * 0.5;
        float w = max(fwidth(d) * 0.7, 0.001);
        color.a *= smoothstep(edge - w, edge + w, d);
    } else if (mode == 3) {
        float r = length(vUv * 2.0 - 1.0);
        float fade = clamp(1.0 - r, 0.0, 1.0);
        color.a *= fade * fade * (3.0 - 2.0 * fade);
    } else if (mode == 4) {
        vec2 p = vec2(vUv.x - 0.5, 0.5 - vUv.y);
        float turn = fract(atan(p.x, p.y) / 6.2831853 + 1.0);
        if (turn > param) discard;
        if (vParams.z > 0.5) color *= texture(uPicture, vUv);
    } else if (mode == 5) {
        float d = 1.0 - length(vUv);
        color.a *= clamp(0.5 + d / max(fwidth(d), 1e-4), 0.0, 1.0);
    } else if (mode == 6) {
        color = vec4(texture(uWorld, vUv).rgb, 1.0);
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// The clamp comes first because converting a float outside the byte's range is undefined; the
// added half rounds to nearest, so 0.5 becomes 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void ApplyBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Colour is mixed by the source's alpha, while the target's alpha gathers coverage:
            // 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds light in proportion to the source's alpha and leaves the target's alpha as it
            // was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

QuadBatch::~QuadBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool QuadBatch::Init(std::string_view versionLine) {
    if (!program_.Build("quad", versionLine, kVertexShader, kFragmentShader)) return false;
    viewProjection_ = program_.Uniform("uViewProjection");
    // glUniform1i writes to the program in use, so this must come first. The units 0, 1 and 2
    // given here are the ones Flush binds its textures to.
    glUseProgram(program_.id());
    glUniform1i(program_.Uniform("uPicture"), 0);
    glUniform1i(program_.Uniform("uFont"), 1);
    glUniform1i(program_.Uniform("uWorld"), 2);
    fontScaleVUniform_ = program_.Uniform("uFontScaleV");

    // This reserve also sets the batch's limit: Add compares against the capacity, which clear()
    // keeps.
    vertices_.reserve(static_cast<size_t>(kMaxQuads) * 4);
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        // Quad q owns vertices 4q to 4q + 3, split along the diagonal from corner 0 to corner 2:
        // quad 1 gives 4 5 6, 6 7 4. Indices have 16 bits, so kMaxQuads must not exceed 16384.
        const auto base = static_cast<uint16_t>(q * 4);
        for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<uint16_t>(base + k));
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so it must be bound first; Flush then needs only
    // the vertex array to find the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the bytes to 0..1, which the shader expects for colours and undoes for the
    // params.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, params)));
    glBindVertexArray(0);
    return true;
}

// Quads not flushed since the last Begin are dropped here. The batch keeps a pointer to stats,
// which must therefore outlive the flushes that follow.
void QuadBatch::Begin(const glm::mat4& viewProjection, RenderStats& stats, bool countsAsField) {
    vertices_.clear();
    pictureSampled_ = false;
    worldTexture_ = 0;
    stats_ = &stats;
    field_ = countsAsField;
    glUseProgram(program_.id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // Flat things are seen from either side.
    glDisable(GL_CULL_FACE);
    blend_ = BlendMode::Alpha;
    ApplyBlend(blend_);
    picture_ = 0;
}

void QuadBatch::SetState(BlendMode blend, GLuint picture) {
    if (blend == BlendMode::Opaque)
        blend = BlendMode::Alpha;  // flat things always blend their edges
    if (blend == blend_ && picture == picture_) return;
    // No waiting quad samples the picture, so it can be swapped without a draw: text quads, a new
    // picture and then picture quads still make one call.
    if (blend == blend_ && !pictureSampled_) {
        picture_ = picture;
        return;
    }
    // The waiting quads must be drawn under the old blend and picture, so this comes before either
    // changes.
    Flush();
    if (blend != blend_) ApplyBlend(blend);
    blend_ = blend;
    picture_ = picture;
}

void QuadBatch::Add(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4], const Color& color,
                    QuadStyle style) {
    const Color colors[4] = {color, color, color, color};
    Add(corners, uv, colors, style);
}

void QuadBatch::Add(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4],
                    const Color (&colors)[4], QuadStyle style) {
    // Flushing before the push keeps a quad's four vertices in one batch and the vector from ever
    // growing past its reserve.
    if (vertices_.size() + 4 > vertices_.capacity()) Flush();
    // Radial fills sample the picture only with their flag set, as in the shader's mode 4; a new
    // mode that samples it must be added here, or SetState would swap the picture under waiting
    // quads.
    pictureSampled_ = pictureSampled_ || style.mode == QuadMode::Picture ||
                      (style.mode == QuadMode::RadialFill && style.flag);
    const uint8_t p[4] = {static_cast<uint8_t>(style.mode), ToByte(style.param),
                          static_cast<uint8_t>(style.flag ? 1 : 0), 0};
    for (int k = 0; k < 4; ++k) {
        const Color& c = colors[k];
        QuadVertex v{corners[k],
                     uv[k],
                     {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)},
                     {p[0], p[1], p[2], p[3]}};
        vertices_.push_back(v);
    }
}

void QuadBatch::Flush() {
    if (vertices_.empty()) return;
    // Program, textures and buffers are bound afresh, so other GL code may have changed them since
    // Begin. The blend state is not set again here.
    glUseProgram(program_.id());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glUniform1f(fontScaleVUniform_, fontScaleV_);
    if (worldTexture_) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, worldTexture_);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A new store of the batch's own size: the driver keeps drawing from the previous
    // batch's data, and holds no more for each batch of a frame than it uses (a store for
    // the largest batch each time cost megabytes a frame).
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)),
                 vertices_.data(), GL_DYNAMIC_DRAW);
    // Four vertices but six indices a quad: 12 vertices are 3 quads and draw 18 indices.
    const auto quads = static_cast<GLsizei>(vertices_.size() / 4);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    if (worldTexture_) {
        // The world's quad is drawn; its texture is let go, for the next frame draws into it
        // (WebGL refuses a draw whose program could sample what it draws into).
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        worldTexture_ = 0;
    }
    if (stats_) {
        ++stats_->drawCalls;
        if (field_) ++stats_->fieldDrawCalls;
        stats_->quads += quads;
    }
    vertices_.clear();
    pictureSampled_ = false;
}

}  // namespace eng::platform
