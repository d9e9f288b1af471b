#pragma once
// Everything flat that the renderer draws goes through one batch of textured quads:
// sprites, particles, trails, glows, world and screen texts, screen images. A quad's mode
// picks what its fragments show, so a texture change or a blend change is the only thing
// that ends a draw call: glyphs come from the font atlas on a second texture unit.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/gl.h"
#include "engine/platform/gl_shader.h"
#include "engine/platform/render_stats.h"
#include "engine/render/material.h"

namespace eng::platform {

enum class QuadMode : uint8_t {
    Solid = 0,       // the colour
    Picture = 1,     // the colour times the picture
    Text = 2,        // a glyph of the font atlas; param = outline growth 0..1
    SoftDot = 3,     // a round dot fading to its edge (particles, glows)
    RadialFill = 4,  // clockwise from the top up to param (0..1) of the turn; flag: picture
    Corner = 5,      // a quarter disc: uv (0, 0) at its centre, length(uv) = 1 at its rim
    World = 6,       // the world drawn offscreen (SetWorldTexture), opaque, colour ignored
};

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint8_t color[4];
    uint8_t params[4];  // mode, param, flag, unused
};

struct QuadStyle {
    QuadMode mode = QuadMode::Solid;
    float param = 0.0f;
    bool flag = false;
};

class QuadBatch {
public:
    static constexpr int kMaxQuads = 16384;  // 16-bit indices

    ~QuadBatch();
    bool Init(std::string_view versionLine);

    // Starts a pass with a view-projection; depth test and write are the caller's state.
    void Begin(const glm::mat4& viewProjection, RenderStats& stats, bool countsAsField);
    // Changes blend or picture, drawing what is pending first when they differ.
    void SetState(BlendMode blend, GLuint picture);
    // The glyph atlas texture and the factor from atlas v coordinates to its own.
    void SetFontTexture(GLuint texture, float scaleV) {
        fontTexture_ = texture;
        fontScaleV_ = scaleV;
    }
    // The world drawn offscreen below full resolution, on a third texture unit: its quad
    // joins the screen overlay's first draw call instead of taking one of its own.
    void SetWorldTexture(GLuint texture) { worldTexture_ = texture; }
    // Corners in order: bottom left, bottom right, top right, top left (uv likewise).
    void Add(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4], const Color& color,
             QuadStyle style);
    // The same with a colour per corner (blended across the quad).
    void Add(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4], const Color (&colors)[4],
             QuadStyle style);
    // Draws what is pending.
    void Flush();

private:
    ShaderProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLint viewProjection_ = -1;
    GLuint fontTexture_ = 0;
    GLint fontScaleVUniform_ = -1;
    float fontScaleV_ = 1.0f;
    std::vector<QuadVertex> vertices_;
    BlendMode blend_ = BlendMode::Alpha;
    GLuint picture_ = 0;
    GLuint worldTexture_ = 0;
    // Whether a pending quad samples the picture: until one does, the picture can change
    // without ending the draw call.
    bool pictureSampled_ = false;
    RenderStats* stats_ = nullptr;
    bool field_ = false;
};

void ApplyBlend(BlendMode blend);

}  // namespace eng::platform
