// The screen overlay part of GlRenderer: the UI system's draw list, back to front, in the
// reference area's pixels.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/gl_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng::platform {
namespace {

// Corners start at the bottom left, so the first pair takes uvMax.y, the lower edge of the
// picture, whose v runs downwards.
void AddRect(QuadBatch& quads, const Rect& r, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color,
             QuadStyle style) {
    const glm::vec3 corners[4] = {{r.x, r.y, 0},
                                  {r.x + r.width, r.y, 0},
                                  {r.x + r.width, r.y + r.height, 0},
                                  {r.x, r.y + r.height, 0}};
    // uvMin is the picture's top left; screen y grows upwards.
    const glm::vec2 uv[4] = {
        {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    quads.Add(corners, uv, color, style);
}

// A rounded rectangle of radius `radius` (pixels) as nine quads: a middle column, two side
// columns and four quarter discs. `bottom` and `top` are the colours at its lower and upper
// edge, blended between.
void AddRoundedRect(QuadBatch& quads, const Rect& r, float radius, const Color& bottom,
                    const Color& top) {
    // The radius stops at half the shorter side, so opposite corners cannot overlap: a 100 by 40
    // rectangle with radius 30 gets 20.
    const float rad = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // The colour depends only on height within the whole rectangle, so neighbouring pieces agree
    // along shared edges and no seam shows in the gradient. A zero height would divide by zero and
    // takes `bottom`.
    const auto colorAt = [&](float y) {
        return Color::Lerp(bottom, top, r.height > 0.0f ? (y - r.y) / r.height : 0.0f);
    };
    const auto quad = [&](float x0, float y0, float x1, float y1, glm::vec2 uv0, glm::vec2 uv1,
                          QuadMode mode) {
        const glm::vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        const glm::vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
        const Color c0 = colorAt(y0), c1 = colorAt(y1);
        const Color colors[4] = {c0, c0, c1, c1};
        quads.Add(corners, uv, colors, {mode});
    };
    const float x0 = r.x, x1 = r.x + rad, x2 = r.x + r.width - rad, x3 = r.x + r.width;
    const float y0 = r.y, y1 = r.y + rad, y2 = r.y + r.height - rad, y3 = r.y + r.height;
    quad(x1, y0, x2, y3, {0, 0}, {1, 1}, QuadMode::Solid);
    // Without a radius the middle column already covers the whole rectangle.
    if (rad <= 0.0f) return;
    quad(x0, y1, x1, y2, {0, 0}, {1, 1}, QuadMode::Solid);
    quad(x2, y1, x3, y2, {0, 0}, {1, 1}, QuadMode::Solid);
    // Each corner's uv is turned so that (0, 0), the disc's centre, falls on its inner corner.
    // Here that is (x1, y1), and the rim faces the bottom left.
    quad(x0, y0, x1, y1, {1, 1}, {0, 0}, QuadMode::Corner);
    quad(x2, y0, x3, y1, {0, 1}, {1, 0}, QuadMode::Corner);
    quad(x0, y2, x1, y3, {1, 0}, {0, 1}, QuadMode::Corner);
    quad(x2, y2, x3, y3, {0, 0}, {1, 1}, QuadMode::Corner);
}

Color Scaled(const Color& c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

}  // namespace

void GlRenderer::DrawOverlay(Engine& engine, GLuint stretchedWorld) {
    overlay_.clear();
    engine.ui().CollectDrawList(overlay_);
    // A stretched world must reach the window even when the UI has nothing to show.
    if (overlay_.empty() && !stretchedWorld) return;
    const float w = static_cast<float>(engine.input().screenWidth());
    const float h = static_cast<float>(engine.input().screenHeight());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    quads_.Begin(glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f), stats_, false);
    if (stretchedWorld) {
        // The whole reference area; the world texture's first row is the bottom of the world.
        quads_.SetWorldTexture(stretchedWorld);
        const glm::vec3 corners[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
        const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Added before the items, with depth testing off, so everything in the list lands on top
        // of it.
        quads_.Add(corners, uv, Color{1, 1, 1, 1}, {QuadMode::World, 0.0f, false});
    }
    for (const UIDrawItem& item : overlay_) {
        // An item with both gets its image first, leaving the text above it.
        if (item.image) AddImage(item);
        if (item.text) AddText(item);
    }
    quads_.Flush();
    // Depth writes come back on because glClear obeys this mask too; with it off, a later depth
    // clear would do nothing. The depth test and culling stay off.
    glDepthMask(GL_TRUE);
}

void GlRenderer::AddImage(const UIDrawItem& item) {
    const Image& image = *item.image;
    const PictureAsset* asset = image.sprite.get();
    const GLuint picture = asset ? textures_.Get(asset) : textures_.white();
    // Get answers white for a picture that is gone or empty, so such an image is drawn as plain
    // colour, like one with no sprite.
    const bool textured = picture != textures_.white();
    quads_.SetState(BlendMode::Alpha, picture);
    Rect r = image.DrawRect(item.screenRect);
    if (image.cornerRadius > 0.0f && !textured && image.type == ImageType::Simple) {
        const float radius = image.cornerRadius * item.scale.y;
        const Color tint = image.stateTint();
        // A tint below 0.99 in red, green or blue counts as pressed; alpha is not looked at.
        const bool pressed = tint.r < 0.99f || tint.g < 0.99f || tint.b < 0.99f;
        const float sink = 8.0f * item.scale.y;
        if (image.dropShadow && !pressed) {
            Rect shadow = r;
            // At scale 1 the shadow sits 10 pixels below the body. A pressed body drops 8 and has
            // no shadow, as if pushed down onto it.
            shadow.y -= sink * 1.25f;
            const Color dark{0.0f, 0.0f, 0.04f, 0.45f * item.color.a};
            AddRoundedRect(quads_, shadow, radius, dark, dark);
        }
        if (pressed) r.y -= sink;
        // The sign of `s` flips the gradient. With shade 1, an unpressed body has a top 22%
        // towards white and a bottom at 0.7 of the colour; pressed, s is -0.6, giving a top at
        // 0.76 and a bottom at 0.82.
        const float s = std::clamp(image.shade, 0.0f, 1.0f) * (pressed ? -0.6f : 1.0f);
        const Color lit =
            Color::Lerp(item.color, {1, 1, 1, item.color.a}, std::max(s, 0.0f) * 0.22f);
        const Color top = Scaled(lit, 1.0f + std::min(s, 0.0f) * 0.4f);
        const Color bottom = Scaled(item.color, 1.0f - std::abs(s) * 0.3f);
        AddRoundedRect(quads_, r, radius, bottom, top);
        return;
    }
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};
    if (image.type == ImageType::Filled) {
        const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (fill <= 0.0f) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                if (image.fillOrigin == 1) {
                    // Rectangle and uv are cut together, so the picture is cropped and not
                    // squeezed. Width 200 at fill 0.25 moves x by 150, starts u at 0.75 and leaves
                    // a width of 50. The shift needs the full width, so it comes before the
                    // shrinking below.
                    r.x += r.width * (1.0f - fill);
                    uvMin.x = 1.0f - fill;
                } else {
                    uvMax.x = fill;
                }
                r.width *= fill;
                break;
            case FillMethod::Vertical:
                // v runs down the picture: the bottom of the picture is v = 1.
                if (image.fillOrigin == 1) {
                    r.y += r.height * (1.0f - fill);
                    uvMax.y = fill;
                } else {
                    uvMin.y = 1.0f - fill;
                }
                r.height *= fill;
                break;
            case FillMethod::Radial360:
                // The rectangle and uv stay whole here; the quad's mode cuts the sector from
                // `fill`, and the flag says whether to show the picture.
                AddRect(quads_, r, uvMin, uvMax, item.color,
                        {QuadMode::RadialFill, fill, textured});
                return;
        }
    }
    AddRect(quads_, r, uvMin, uvMax, item.color, {textured ? QuadMode::Picture : QuadMode::Solid});
}

void GlRenderer::AddText(const UIDrawItem& item) {
    const Text& text = *item.text;
    if (text.text.empty() || !fonts_.hasGlyphs()) return;
    quads_.SetState(BlendMode::Alpha, textures_.white());
    const float pixelsPerUnit = item.scale.y;
    TextLayoutParams params;
    // Layout wants output units per atlas pixel: a font size equal to kEmPixels at item scale 1
    // gives exactly 1.
    params.scale = static_cast<float>(text.fontSize) * pixelsPerUnit / FontAtlas::kEmPixels;
    params.lineSpacing = text.lineSpacing;
    params.align = AlignmentFraction(text.alignment);
    params.box = item.screenRect;
    // LayoutText appends, so glyphs of the previous text would be drawn again without this.
    glyphs_.clear();
    LayoutText(fonts_, text.text, params, glyphs_);
    // Glyphs met for the first time reach the texture before the quads using them are drawn.
    if (fonts_.dirty()) UpdateFontTexture();
    const auto addGlyphs = [&](glm::vec2 shift, const Color& color, float grow) {
        for (const PlacedGlyph& g : glyphs_) {
            const Rect r{g.min.x + shift.x, g.min.y + shift.y, g.max.x - g.min.x,
                         g.max.y - g.min.y};
            AddRect(quads_, r, g.uvMin, g.uvMax, color, {QuadMode::Text, grow});
        }
    };
    if (text.outline) {
        // The outline is the glyph grown by the outline distance, under the glyph, shifted
        // by half the distance so that it leans the way the distance points.
        const glm::vec2 d = text.outline->distance * pixelsPerUnit;
        // The larger axis of the distance is turned from output units into atlas pixels: (2, -2)
        // at scale 0.5 grows by 4. The floor on the scale keeps a zero font size from dividing by
        // zero.
        const float growPixels =
            std::max(std::abs(d.x), std::abs(d.y)) / std::max(params.scale, 1e-4f);
        const float grow = std::clamp(growPixels * FontAtlas::kDistancePerPixel * 2.0f, 0.0f, 0.9f);
        Color oc = text.outline->color;
        // The outline fades together with its item.
        oc.a *= item.color.a;
        addGlyphs(d * 0.5f, oc, grow);
    }
    // The glyphs go last, over the outline, from the same layout, so both passes line up.
    addGlyphs({0.0f, 0.0f}, item.color, 0.0f);
}

}  // namespace eng::platform
