#pragma once
// Draws one frame of the engine's render world and screen overlay with OpenGL (ES 3.0
// feature set) into the bound framebuffer.
//
// Per camera, in increasing depth (the first clears to its background colour):
//   1. opaque meshes, instanced: one draw call per mesh shape and look, so the field
//      costs a handful of draw calls whatever the number of balls;
//   2. glows: an additive halo round every sphere whose material has "_EmissionColor",
//      all in one draw call;
//   3. see-through things back to front (by sortingOrder, then distance): sprites,
//      particles, trails, world texts and blended meshes, batched into as few draw calls
//      as their blend modes and pictures allow.
// Then the screen overlay: the UI system's draw list over the whole reference area.
//
// Materials: the main colour "_Color" times "ColorCustom" (when present) is the surface;
// "_EmissionColor" adds a glow that brightens towards the rim; "flash" (0..1) blends the
// surface to white. Looks whose name contains "Unlit" are drawn without light. Particle
// and sprite materials choose additive blending with BlendMode::Additive.
//
// Nothing is allocated per frame once the scratch lists have grown to the scene's size.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/font_atlas.h"
#include "engine/platform/letterbox.h"
#include "engine/platform/mesh_batch.h"
#include "engine/platform/quad_batch.h"
#include "engine/platform/render_stats.h"
#include "engine/platform/render_target.h"
#include "engine/platform/text_layout.h"
#include "engine/platform/texture_cache.h"
#include "engine/ui/ui_system.h"

namespace eng {
class Camera;
class Engine;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class TrailRenderer;
class WorldText;
class Text;
class Image;
class Renderer;
}  // namespace eng

namespace eng::platform {

class GlRenderer {
public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current context; false (logged) when a shader does not build.
    bool Init(std::string_view shaderVersionLine, const std::string& assetsDir);

    // Draws into the bound framebuffer of `framebufferSize`; `viewport` is where the
    // engine's screen (the reference area) lies in it; the rest is cleared to black. With a
    // `worldFraction` below 1 the world is drawn offscreen at that fraction of the viewport's
    // pixels and stretched into it, and the screen overlay on top at full resolution.
    void Render(Engine& engine, glm::ivec2 framebufferSize, PixelRect viewport,
                float worldFraction = 1.0f);

    const RenderStats& stats() const { return stats_; }
    FontAtlas& fonts() { return fonts_; }

private:
    void LoadFonts(const std::string& assetsDir);
    // The world of every camera into the bound framebuffer's `area`.
    void DrawWorld(Engine& engine, PixelRect area);
    // Hands the quads the atlas texture with the glyphs met so far.
    void UpdateFontTexture();
    struct OpaqueItem {
        uint64_t key;  // shape, texture, lit: equal keys draw in one call
        uint32_t index;
    };
    struct SeeThroughItem {
        enum class Kind : uint8_t { Mesh, Sprite, Particles, Trail, Text };
        Kind kind;
        int order;
        float depth;
        uint32_t sequence;
        const Renderer* renderer;
    };
    struct ViewState {
        glm::mat4 view, projection, viewProjection;
        glm::vec3 position, right, up;
    };

    void DrawCamera(Engine& engine, const Camera& camera, bool first);
    void CollectWorld(Engine& engine, const ViewState& view);
    void DrawOpaque(const ViewState& view);
    void DrawGlows(const ViewState& view);
    void DrawSeeThrough(const ViewState& view);
    void AddSprite(const SpriteRenderer& sprite, const ViewState& view);
    void AddParticles(const ParticleSystem& system, const ViewState& view);
    void AddTrail(const TrailRenderer& trail, const ViewState& view);
    void AddWorldText(const WorldText& text);
    // The screen overlay over the reference area; `stretchedWorld`, when not 0, is the
    // texture of the world drawn offscreen, laid under it first.
    void DrawOverlay(Engine& engine, GLuint stretchedWorld);
    void AddImage(const UIDrawItem& item);
    void AddText(const UIDrawItem& item);

    MeshInstance MakeInstance(const MeshRenderer& mesh, int shape) const;
    GLuint PictureForPath(const std::string& path);

    MeshBatch meshes_;
    QuadBatch quads_;
    TextureCache textures_;
    FontAtlas fonts_;
    RenderStats stats_;
    uint64_t frame_ = 0;

    // Scratch lists, kept between frames.
    std::vector<const MeshRenderer*> opaqueMeshes_;
    std::vector<int> opaqueShapes_;
    std::vector<OpaqueItem> opaqueOrder_;
    std::vector<MeshInstance> instances_;
    std::vector<SeeThroughItem> seeThrough_;
    std::vector<const Camera*> cameras_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<UIDrawItem> overlay_;
    struct PathPicture {
        std::string path;
        Ref<PictureAsset> picture;
    };
    std::vector<PathPicture> pathPictures_;
    RenderTarget world_;  // the world below full resolution
};

}  // namespace eng::platform
