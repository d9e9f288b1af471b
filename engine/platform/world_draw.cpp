// The 3D part of GlRenderer: meshes, glows and the see-through pass of one camera.

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/platform/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/world_text.h"

namespace eng::platform {
namespace {

constexpr std::string_view kEmission = "_EmissionColor";
constexpr std::string_view kCustom = "ColorCustom";
constexpr std::string_view kFlash = "flash";
constexpr std::string_view kSky = "_Sky";            // 1: the picture is a tiled, tinted sky
constexpr std::string_view kGlowSize = "_GlowSize";  // a glow halo's size, times the default
constexpr std::string_view kBloom = "_Bloom";        // 0..1: a wide faint halo round the glow

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Materials are lit unless their name contains "Unlit", matched with its capital: "BallUnlit" is
// unlit, "Ballunlit" is lit. Renaming a material can therefore change its shading and its batch.
bool IsLit(const Material& m) {
    return m.name().find("Unlit") == std::string::npos;
}

// The unit shape's scale for a mesh description (see MeshDesc for what size means).
glm::vec3 ShapeScale(const MeshDesc& d) {
    // Round shapes take their width from size.x alone, so a sphere of size {2, 5, 7} is scaled by
    // 2 on every axis. Flat shapes keep 1 on the axis they have no extent along, and a cube uses
    // all three sizes.
    switch (d.kind) {
        case MeshKind::Sphere:
            return glm::vec3(d.size.x);
        case MeshKind::Cylinder:
            return {d.size.x, d.size.y, d.size.x};
        case MeshKind::Quad:
            return {d.size.x, d.size.y, 1.0f};
        case MeshKind::Disc:
        case MeshKind::Ring:
            return {d.size.x, 1.0f, d.size.x};
        case MeshKind::Cube:
            break;
    }
    return d.size;
}

// The longest of the three axis columns, so a matrix scaled by 1, 2 and 3 gives 3. Camera-facing
// quads use it because they have a single scale and ignore the object's rotation.
float UniformScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// Corners run bottom left, bottom right, top right, top left. Since v runs down the picture, the
// bottom corners get v = 1.
constexpr glm::vec2 kFullUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

}  // namespace

// Packs a mesh's transform and material into the data for one instance. The texture and blend mode
// are not part of it, so callers must group instances by those before drawing.
MeshInstance GlRenderer::MakeInstance(const MeshRenderer& mesh, int shape) const {
    const Material& m = mesh.renderMaterial();
    Color color = m.color();
    if (m.HasColor(kCustom)) color = Multiply(color, m.GetColor(kCustom));
    const Color emission = m.HasColor(kEmission) ? m.GetColor(kEmission) : Color::Clear();
    MeshInstance instance;
    // The shape scale is applied first, in the mesh's own space, so the object's rotation and
    // position act on the sized shape.
    instance.model = mesh.drawnMatrix() * glm::scale(glm::mat4(1.0f), ShapeScale(mesh.mesh));
    instance.color = color.vec();
    instance.emission = {emission.r, emission.g, emission.b, emission.a};
    // 0 means no picture, 1 an ordinary picture and 2 the sky; the sky flag has no effect without
    // a texture.
    const float textured = m.texture().empty() ? 0.0f : (m.GetFloat(kSky) > 0.5f ? 2.0f : 1.0f);
    instance.params = {m.GetFloat(kFlash), IsLit(m) ? 1.0f : 0.0f, textured,
                       meshes_.ShapeClosed(shape) ? 1.0f : 0.0f};
    return instance;
}

// Fills the lists that DrawOpaque, DrawGlows and DrawSeeThrough read, so it has to run before them
// for each view. The lists hold plain pointers into the render world, which must stay unchanged
// until those passes are done.
void GlRenderer::CollectWorld(Engine& engine, const ViewState& view) {
    opaqueMeshes_.clear();
    opaqueShapes_.clear();
    seeThrough_.clear();
    const RenderWorld& world = engine.render();
    uint32_t sequence = 0;
    // The camera looks down its negative z axis, so the sign is flipped to make depth grow with
    // distance: a point at view z = -5 has depth 5.
    const auto depthOf = [&](const glm::vec3& p) { return -(view.view * glm::vec4(p, 1.0f)).z; };
    const auto addSeeThrough = [&](SeeThroughItem::Kind kind, const Renderer* r) {
        // The running sequence number is unique within the list, which gives items of equal order
        // and depth a fixed drawing order and keeps them from flickering.
        seeThrough_.push_back(
            {kind, r->sortingOrder, depthOf(r->transform()->position()), sequence++, r});
    };
    for (const MeshRenderer* mesh : world.meshRenderers()) {
        if (!mesh->isDrawn()) continue;
        if (mesh->renderMaterial().blend() == BlendMode::Opaque) {
            opaqueMeshes_.push_back(mesh);
            // Kept parallel to opaqueMeshes_: the same index in both lists means the same mesh,
            // and DrawOpaque relies on it.
            opaqueShapes_.push_back(meshes_.ShapeFor(mesh->mesh));
        } else {
            addSeeThrough(SeeThroughItem::Kind::Mesh, mesh);
        }
    }
    for (const SpriteRenderer* s : world.sprites())
        if (s->isDrawn() && s->color.a > 0.0f) addSeeThrough(SeeThroughItem::Kind::Sprite, s);
    for (const ParticleSystem* p : world.particleSystems())
        if (p->isDrawn() && p->particleCount() > 0)
            addSeeThrough(SeeThroughItem::Kind::Particles, p);
    for (const TrailRenderer* t : world.trails())
        if (t->isDrawn() && !t->points().empty()) addSeeThrough(SeeThroughItem::Kind::Trail, t);
    for (const WorldText* t : world.worldTexts())
        if (t->isDrawn() && !t->text.empty() && t->color.a > 0.0f)
            addSeeThrough(SeeThroughItem::Kind::Text, t);
}

// Sorts the opaque meshes so that those sharing shape, texture and lighting are neighbours, then
// draws each such run with one instanced call.
void GlRenderer::DrawOpaque(const ViewState& view) {
    opaqueOrder_.clear();
    for (size_t i = 0; i < opaqueMeshes_.size(); ++i) {
        const Material& m = opaqueMeshes_[i]->renderMaterial();
        const uint64_t texture = PictureForPath(m.texture());
        // The key holds the shape in bits 0 to 7, the texture in bits 8 to 39 and the lit flag in
        // bit 40. Shape 3 with texture 5, lit, is 3 + 1280 + 2^40. A shape number above 255 would
        // spill into the texture bits and mix up batches.
        const uint64_t key = static_cast<uint64_t>(opaqueShapes_[i]) | (texture << 8) |
                             (static_cast<uint64_t>(IsLit(m)) << 40);
        opaqueOrder_.push_back({key, static_cast<uint32_t>(i)});
    }
    std::sort(opaqueOrder_.begin(), opaqueOrder_.end(),
              [](const OpaqueItem& a, const OpaqueItem& b) {
                  // std::sort is not stable, so the index settles equal keys and keeps the order
                  // within a batch the same from frame to frame.
                  return a.key != b.key ? a.key < b.key : a.index < b.index;
              });
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    meshes_.Begin(view.viewProjection, {view.position});
    for (size_t start = 0; start < opaqueOrder_.size();) {
        size_t end = start;
        instances_.clear();
        const int shape = opaqueShapes_[opaqueOrder_[start].index];
        // The first item always matches itself, so each batch has at least one instance and the
        // outer loop advances.
        while (end < opaqueOrder_.size() && opaqueOrder_[end].key == opaqueOrder_[start].key) {
            const uint32_t i = opaqueOrder_[end].index;
            instances_.push_back(MakeInstance(*opaqueMeshes_[i], shape));
            ++end;
        }
        // The mask drops the lit flag, which sits just above the texture's 32 bits.
        const auto texture = static_cast<GLuint>((opaqueOrder_[start].key >> 8) & 0xFFFFFFFFu);
        meshes_.Draw(shape, instances_, texture, stats_);
        start = end;
    }
}

// A soft additive halo round every glowing sphere: the glow's colour, about twice the ball's
// size ("_GlowSize" times that), facing the camera; a flashing ball's halo brightens with
// it. Spheres whose material has "_Bloom" get a wide faint halo too (the few things that
// should shine: the player ball, power-ups, the hole), so a field of glowing score balls
// costs no more fill than before.
void GlRenderer::DrawGlows(const ViewState& view) {
    // Halos do not write depth, or the corners of one quad could hide another halo behind it. The
    // mask is left off here; DrawOpaque and DrawSeeThrough each set it for themselves.
    glDepthMask(GL_FALSE);
    quads_.Begin(view.viewProjection, stats_, true);
    quads_.SetState(BlendMode::Additive, textures_.white());
    for (const MeshRenderer* mesh : opaqueMeshes_) {
        if (mesh->mesh.kind != MeshKind::Sphere) continue;
        const Material& m = mesh->renderMaterial();
        if (!m.HasColor(kEmission)) continue;
        const Color e = m.GetColor(kEmission);
        const float flash = std::clamp(m.GetFloat(kFlash), 0.0f, 1.0f);
        // Only decides whether there is a halo at all: a sphere with black emission still gets one
        // while it flashes.
        const float strength = std::max({e.r, e.g, e.b}) + flash;
        if (strength <= 0.01f) continue;
        const glm::mat4 world = mesh->drawnMatrix();
        const glm::vec3 centre(world[3]);
        const float size = m.HasFloat(kGlowSize) ? std::max(m.GetFloat(kGlowSize), 0.1f) : 1.0f;
        // drawnMatrix does not include the mesh description's size, so size.x is multiplied in.
        // With size.x 1, an object scale of 2 and the default glow size the radius is 2.2, a quad
        // 4.4 across.
        const float radius = mesh->mesh.size.x * UniformScale(world) * 1.1f * size;
        const Color glow{std::min(1.0f, e.r + flash), std::min(1.0f, e.g + flash),
                         std::min(1.0f, e.b + flash), 0.55f};
        // The tight halo; with "_Bloom" (0..1) a wide faint one round it too.
        const float bloom = std::clamp(m.GetFloat(kBloom), 0.0f, 1.0f);
        // The second pair is the bloom: at 0.5 its alpha is 0.13, and at 0 it is skipped below and
        // costs no fill.
        for (const auto& [scale, alpha] :
             {std::pair{1.0f, 0.55f}, std::pair{1.6f, 0.26f * bloom}}) {
            if (alpha <= 0.0f) continue;
            const glm::vec3 r = view.right * (radius * scale), u = view.up * (radius * scale);
            const glm::vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u,
                                          centre - r + u};
            quads_.Add(corners, kFullUv, Color{glow.r, glow.g, glow.b, alpha}, {QuadMode::SoftDot});
        }
    }
    quads_.Flush();
}

// Draws the blended items strictly in sorted order, since blending depends on what is already on
// the screen. Quads gather in one batch until a mesh interrupts them, so alternating meshes and
// quads costs extra draw calls.
void GlRenderer::DrawSeeThrough(const ViewState& view) {
    std::sort(seeThrough_.begin(), seeThrough_.end(),
              [](const SeeThroughItem& a, const SeeThroughItem& b) {
                  // The sorting order outranks distance: an item of order 1 is drawn over one of
                  // order 0 even when it is farther away.
                  if (a.order != b.order) return a.order < b.order;
                  if (a.depth != b.depth) return a.depth > b.depth;  // far first
                  return a.sequence < b.sequence;
              });
    glDepthMask(GL_FALSE);
    quads_.Begin(view.viewProjection, stats_, true);
    for (size_t i = 0; i < seeThrough_.size();) {
        const SeeThroughItem& item = seeThrough_[i];
        if (item.kind == SeeThroughItem::Kind::Mesh) {
            // A run of blended meshes of one shape and look is one instanced draw.
            quads_.Flush();
            const auto* first = static_cast<const MeshRenderer*>(item.renderer);
            const Material& fm = first->renderMaterial();
            const int shape = meshes_.ShapeFor(first->mesh);
            const GLuint texture = PictureForPath(fm.texture());
            instances_.clear();
            size_t end = i;
            // Only neighbours in the sorted list are joined. A sprite between two equal meshes
            // splits them into two draws, because merging them would change what covers what.
            while (end < seeThrough_.size() &&
                   seeThrough_[end].kind == SeeThroughItem::Kind::Mesh) {
                const auto* mesh = static_cast<const MeshRenderer*>(seeThrough_[end].renderer);
                const Material& m = mesh->renderMaterial();
                if (meshes_.ShapeFor(mesh->mesh) != shape || m.blend() != fm.blend() ||
                    IsLit(m) != IsLit(fm) || PictureForPath(m.texture()) != texture)
                    break;
                instances_.push_back(MakeInstance(*mesh, shape));
                ++end;
            }
            ApplyBlend(fm.blend());
            meshes_.Begin(view.viewProjection, {view.position});
            meshes_.Draw(shape, instances_, texture, stats_);
            // The mesh pass has set up its own drawing state, so the quad batch is begun again
            // before more quads are added.
            quads_.Begin(view.viewProjection, stats_, true);
            i = end;
            continue;
        }
        switch (item.kind) {
            case SeeThroughItem::Kind::Sprite:
                AddSprite(*static_cast<const SpriteRenderer*>(item.renderer), view);
                break;
            case SeeThroughItem::Kind::Particles:
                AddParticles(*static_cast<const ParticleSystem*>(item.renderer), view);
                break;
            case SeeThroughItem::Kind::Trail:
                AddTrail(*static_cast<const TrailRenderer*>(item.renderer), view);
                break;
            case SeeThroughItem::Kind::Text:
                AddWorldText(*static_cast<const WorldText*>(item.renderer));
                break;
            // Meshes were handled above; the case only completes the switch.
            case SeeThroughItem::Kind::Mesh:
                break;
        }
        ++i;
    }
    quads_.Flush();
    // Clearing the depth buffer obeys this mask too, so leaving it off would make a later depth
    // clear do nothing.
    glDepthMask(GL_TRUE);
}

void GlRenderer::AddSprite(const SpriteRenderer& sprite, const ViewState& view) {
    const Material& m = sprite.renderMaterial();
    // The sprite's own picture wins over its material's texture. The white texture stands for no
    // picture, and the quad is then drawn as a solid colour.
    const GLuint picture =
        sprite.picture() ? textures_.Get(sprite.picture()) : PictureForPath(m.texture());
    const bool textured = picture != textures_.white();
    quads_.SetState(m.blend(), picture);
    const glm::mat4 world = sprite.drawnMatrix();
    const glm::vec2 h = sprite.size * 0.5f;
    glm::vec3 corners[4];
    // A camera-facing sprite keeps only its object's position and largest scale; otherwise the
    // corners go through the full matrix, rotation and uneven scale included.
    if (sprite.faceCamera) {
        const glm::vec3 centre(world[3]);
        const float scale = UniformScale(world);
        const glm::vec3 r = view.right * (h.x * scale), u = view.up * (h.y * scale);
        corners[0] = centre - r - u;
        corners[1] = centre + r - u;
        corners[2] = centre + r + u;
        corners[3] = centre - r + u;
    } else {
        corners[0] = glm::vec3(world * glm::vec4(-h.x, -h.y, 0, 1));
        corners[1] = glm::vec3(world * glm::vec4(h.x, -h.y, 0, 1));
        corners[2] = glm::vec3(world * glm::vec4(h.x, h.y, 0, 1));
        corners[3] = glm::vec3(world * glm::vec4(-h.x, h.y, 0, 1));
    }
    const glm::vec4 c = sprite.uvRect;  // v runs down the picture
    // uvRect is x, y, width, height: {0.25, 0, 0.5, 1} spans u from 0.25 to 0.75. Flipping swaps
    // the two ends, which mirrors the picture without moving the corners.
    float u0 = c.x, u1 = c.x + c.z;
    if (sprite.flipX) std::swap(u0, u1);
    const glm::vec2 uv[4] = {{u0, c.y + c.w}, {u1, c.y + c.w}, {u1, c.y}, {u0, c.y}};
    quads_.Add(corners, uv, Multiply(sprite.color, m.color()),
               {textured ? QuadMode::Picture : QuadMode::Solid});
}

void GlRenderer::AddParticles(const ParticleSystem& system, const ViewState& view) {
    const Material& m = system.renderMaterial();
    const GLuint picture = PictureForPath(m.texture());
    const bool textured = picture != textures_.white();
    quads_.SetState(m.blend(), picture);
    // Positions go through the system's own matrix, while the size below takes its scale from the
    // object's transform, so the two need not come from the same matrix.
    const glm::mat4 toWorld = system.localToWorld();
    // Particle sizes follow the object's scale, as the effect templates are scaled when shown.
    const float scale = UniformScale(system.transform()->localToWorldMatrix());
    const Color tint = m.color();
    for (const Particle& p : system.particles()) {
        if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
        const glm::vec3 centre(toWorld * glm::vec4(p.position, 1.0f));
        // Half the edge, as corners are laid out from the centre: size 0.5 under a scale of 2
        // gives 0.5.
        const float half = p.size * scale * 0.5f;
        const glm::vec3 r = view.right * half, u = view.up * half;
        const glm::vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u,
                                      centre - r + u};
        // Without a texture a particle is a soft dot, unlike an untextured sprite, which is solid.
        quads_.Add(corners, kFullUv, Multiply(p.color, tint),
                   {textured ? QuadMode::Picture : QuadMode::SoftDot});
    }
}

// Builds a ribbon of one quad per pair of neighbouring points, oldest first, ending at the
// object's current position so that the trail stays attached between recorded points.
void GlRenderer::AddTrail(const TrailRenderer& trail, const ViewState& view) {
    const Material& m = trail.renderMaterial();
    quads_.SetState(m.blend(), textures_.white());
    const auto points = trail.points();
    const glm::vec3 head = trail.transform()->position();
    const size_t count = points.size() + 1;  // the recorded points, then the head
    if (count < 2) return;
    const auto pointAt = [&](size_t k) { return k < points.size() ? points[k].position : head; };
    // The side is perpendicular to both the trail's direction and the line to the camera, which
    // turns the ribbon's flat face to the viewer. The direction runs from the previous point to
    // the next; at the ends the point itself stands in for the missing neighbour.
    const auto sideAt = [&](size_t k) {
        const glm::vec3 a = pointAt(k == 0 ? 0 : k - 1), b = pointAt(std::min(k + 1, count - 1));
        glm::vec3 side = glm::cross(b - a, view.position - pointAt(k));
        const float len = glm::length(side);
        // The cross product vanishes when the points coincide or the trail runs straight at the
        // camera; the camera's right then avoids a division by zero.
        return len > 1e-6f ? side / len : view.right;
    };
    const Color tint = m.color();
    // Fraction along the trail: 1 at the oldest point, 0 at the head.
    const auto fractionAt = [&](size_t k) {
        // With 5 points, k = 0 gives 1, k = 2 gives 0.5 and k = 4 gives 0. The early return on
        // fewer than 2 points keeps the divisor above zero.
        return 1.0f - static_cast<float>(k) / static_cast<float>(count - 1);
    };
    glm::vec3 prevSide = sideAt(0);
    for (size_t k = 0; k + 1 < count; ++k) {
        const glm::vec3 nextSide = sideAt(k + 1);
        const float f0 = fractionAt(k), f1 = fractionAt(k + 1);
        const float w0 = trail.WidthAt(f0) * 0.5f, w1 = trail.WidthAt(f1) * 0.5f;
        const glm::vec3 p0 = pointAt(k), p1 = pointAt(k + 1);
        const glm::vec3 corners[4] = {p0 - prevSide * w0, p0 + prevSide * w0, p1 + nextSide * w1,
                                      p1 - nextSide * w1};
        const Color c0 = Multiply(trail.ColorAt(f0), tint), c1 = Multiply(trail.ColorAt(f1), tint);
        const Color colors[4] = {c0, c0, c1, c1};
        quads_.Add(corners, kFullUv, colors, {QuadMode::Solid});
        // Neighbouring quads share this side vector, so their edges meet without gaps at bends.
        prevSide = nextSide;
    }
}

void GlRenderer::AddWorldText(const WorldText& text) {
    if (!fonts_.hasGlyphs()) return;
    const Material& m = text.renderMaterial();
    // Any blend mode other than additive becomes alpha, so text with an opaque material still
    // blends.
    quads_.SetState(m.blend() == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha,
                    textures_.white());
    TextLayoutParams params;
    // text.size is the height of a line in the object's own units: size 2 with a font line height
    // of 40 gives a scale of 0.05.
    params.scale = text.size / fonts_.lineHeight();
    params.align = {text.alignment == TextAlignment::Left    ? 0.0f
                    : text.alignment == TextAlignment::Right ? 1.0f
                                                             : 0.5f,
                    0.5f};
    params.box = {};
    glyphs_.clear();
    LayoutText(fonts_, text.text, params, glyphs_);
    // Glyphs met for the first time reach the texture before the quads using them are drawn.
    if (fonts_.dirty()) UpdateFontTexture();
    // Glyphs lie in the object's local XY plane and take its full transform, so text does not turn
    // to the camera by itself.
    const glm::mat4 world = text.transform()->localToWorldMatrix();
    for (const PlacedGlyph& g : glyphs_) {
        const glm::vec3 corners[4] = {glm::vec3(world * glm::vec4(g.min.x, g.min.y, 0, 1)),
                                      glm::vec3(world * glm::vec4(g.max.x, g.min.y, 0, 1)),
                                      glm::vec3(world * glm::vec4(g.max.x, g.max.y, 0, 1)),
                                      glm::vec3(world * glm::vec4(g.min.x, g.max.y, 0, 1))};
        // The lower corners take uvMax.y because v grows downwards in the glyph texture while
        // local y grows upwards.
        const glm::vec2 uv[4] = {{g.uvMin.x, g.uvMax.y},
                                 {g.uvMax.x, g.uvMax.y},
                                 {g.uvMax.x, g.uvMin.y},
                                 {g.uvMin.x, g.uvMin.y}};
        quads_.Add(corners, uv, text.color, {QuadMode::Text});
    }
}

}  // namespace eng::platform
