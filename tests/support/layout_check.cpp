/*
 * Finds texts that sit too close to what surrounds them on screen, measured from the ink of their
 * glyphs and not from their layout boxes. CheckLayout takes the engine's draw list, keeps what
 * lies under a given root and links each element to its nearest drawn ancestor. Each text is then
 * measured against that holder's edges, against elements with the same holder and against areas to
 * keep clear. The room asked for grows with the font's size in pixels, and a shortfall of more
 * than half a pixel becomes a Finding, which Describe turns into a line of text.
 */
#include "support/layout_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/font_atlas.h"
#include "engine/platform/text_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace spinhole::layout {
namespace {

using eng::platform::FontAtlas;

// The atlas the renderer draws with: the baked one, with the fonts for what it lacks.
FontAtlas* Glyphs() {
    // Loaded on the first call and kept for the whole run. A failed load is kept as well, as null:
    // CheckLayout reports it and InkOf then gives an empty rectangle.
    static std::unique_ptr<FontAtlas> atlas = [] {
        auto a = std::make_unique<FontAtlas>();
        if (!a->LoadBaked(SPINHOLE_BAKED_GLYPHS_DIR)) return std::unique_ptr<FontAtlas>();
        a->SetFallbackFonts(SPINHOLE_ASSETS_DIR);
        return a;
    }();
    return atlas.get();
}

bool Empty(const eng::Rect& r) {
    return r.width <= 0.0f || r.height <= 0.0f;
}

eng::Rect Union(const eng::Rect& a, const eng::Rect& b) {
    // An empty rectangle adds nothing. Without these two checks, one at the origin would stretch
    // the result to the screen's corner.
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return eng::Rect::MinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

eng::Rect Shifted(eng::Rect r, glm::vec2 by) {
    r.x += by.x;
    r.y += by.y;
    return r;
}

// How far `inner` lies inside `outer` at its closest edge (negative: beyond it).
float InsideBy(const eng::Rect& inner, const eng::Rect& outer) {
    // The smallest of the four margins wins: with 10 px free on the left, 5 on the right and more
    // above and below, the result is 5.
    return std::min({inner.x - outer.x, outer.max().x - inner.max().x, inner.y - outer.y,
                     outer.max().y - inner.max().y});
}

// The gap between two rectangles along the axis that separates them most (negative: they
// overlap by that much).
float Gap(const eng::Rect& a, const eng::Rect& b) {
    // At most one of the two differences can be positive for rectangles with a size. With a
    // spanning x 0 to 10 and b 14 to 20, dx is max(4, -20) = 4; if they overlap by 5 px in y, dy
    // is -5 and the gap is 4.
    const float dx = std::max(b.x - a.max().x, a.x - b.max().x);
    const float dy = std::max(b.y - a.max().y, a.y - b.max().y);
    return std::max(dx, dy);
}

// InsideBy for a rounded rectangle (the renderer's corner radius, in pixels): an ink corner in
// a rounded corner of `outer` is measured to the quarter circle.
float InsideRounded(const eng::Rect& inner, const eng::Rect& outer, float radius) {
    float inside = InsideBy(inner, outer);
    // Held to half the shorter side, so that lo never passes hi and the clamp below stays valid.
    const float r = std::clamp(radius, 0.0f, std::min(outer.width, outer.height) * 0.5f);
    if (r <= 0.0f) return inside;
    const glm::vec2 lo = outer.min() + r, hi = outer.max() - r;
    for (glm::vec2 p : {inner.min(), inner.max(), glm::vec2{inner.x, inner.max().y},
                        glm::vec2{inner.max().x, inner.y}}) {
        // The nearest point of the inner rectangle whose corners are the arcs' centres. In a 100 x
        // 100 box with radius 20, an ink corner at (5, 5) gets the centre (20, 20), 21.2 px away,
        // so it lies 1.2 px outside although the straight edges leave 5.
        const glm::vec2 centre = glm::clamp(p, lo, hi);
        if (centre.x == p.x || centre.y == p.y) continue;  // not in a corner's square
        inside = std::min(inside, r - glm::length(p - centre));
    }
    return inside;
}

bool Encloses(const eng::Rect& outer, const eng::Rect& inner) {
    return InsideBy(inner, outer) >= 0.0f;
}

eng::Rect InkOf(const eng::UIDrawItem& item) {
    const eng::Text& text = *item.text;
    FontAtlas* atlas = Glyphs();
    if (!atlas || text.text.empty()) return {};
    eng::platform::TextLayoutParams params;
    // From atlas pixels to screen pixels: a text of size 40 drawn at scale 0.5 has an em of 20 px,
    // so the factor is 20 / kEmPixels.
    params.scale = static_cast<float>(text.fontSize) * item.scale.y / FontAtlas::kEmPixels;
    params.lineSpacing = text.lineSpacing;
    params.align = eng::AlignmentFraction(text.alignment);
    params.box = item.screenRect;
    std::vector<eng::platform::PlacedGlyph> glyphs;
    eng::platform::LayoutText(*atlas, text.text, params, glyphs);
    // A glyph's quad holds its distance field, which reaches kPadding atlas pixels beyond the
    // ink on every side.
    const float pad = static_cast<float>(FontAtlas::kPadding) * params.scale;
    eng::Rect ink;
    // Taking the padding off both sides leaves a quad without ink empty, and Union then skips it.
    for (const auto& g : glyphs) ink = Union(ink, eng::Rect::MinMax(g.min + pad, g.max - pad));
    if (text.outline && !Empty(ink)) {
        // The outline leans the way its distance points, about as far.
        const glm::vec2 d = text.outline->distance * item.scale;
        ink = Union(ink, Shifted(ink, d));
    }
    return ink;
}

eng::Rect DrawnRect(const eng::UIDrawItem& item) {
    // An item without a text is taken to have an image, whose pointer is used unchecked.
    if (item.text) return InkOf(item);
    return item.image->DrawRect(item.screenRect);
}

// The walk starts at the object itself, so an object counts as below itself. CheckLayout relies on
// this to keep the root's own graphic and to skip a second item drawn by the same object.
bool IsBelow(const eng::GameObject* object, const eng::GameObject* ancestor) {
    for (const eng::Transform* t = object->transform(); t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// The path starts with the root's name, as in "Panel/Row/Label"; for the root itself it is that
// name alone.
std::string PathFrom(const eng::GameObject& root, const eng::GameObject* object) {
    std::string path = object->name();
    for (const eng::Transform* t = object->transform()->parent(); t && object != &root;
         t = t->parent()) {
        path = t->gameObject()->name() + "/" + path;
        if (t->gameObject() == &root) break;
    }
    return path;
}

// The pointers lead into the draw list and the vector of Drawn that CheckLayout holds, so an entry
// is valid only during that call.
struct Drawn {
    const eng::UIDrawItem* item;
    const eng::GameObject* object;
    eng::Rect rect;                 // ink for a text
    const Drawn* holder = nullptr;  // nearest drawn ancestor under the root; null: the screen
};

}  // namespace

std::vector<Finding> CheckLayout(eng::Engine& engine, const eng::GameObject& root,
                                 const Options& options) {
    std::vector<Finding> findings;
    // Without glyphs every ink rectangle would be empty and every text skipped, and the check
    // would pass without having measured anything; so the lack is itself a finding.
    if (!Glyphs()) {
        Finding missing;
        missing.text = root.name();
        missing.other = std::string("no glyph atlas at ") + SPINHOLE_BAKED_GLYPHS_DIR;
        findings.push_back(missing);
        return findings;
    }
    // Held in a local for the whole call because the Drawn entries point into it. Its order is
    // used below as the order of drawing.
    const std::vector<eng::UIDrawItem> list = engine.ui().DrawList();
    std::vector<Drawn> drawn;
    drawn.reserve(list.size());
    for (const eng::UIDrawItem& item : list) {
        const eng::GameObject* object = item.graphic->gameObject();
        if (!IsBelow(object, &root)) continue;
        drawn.push_back({&item, object, DrawnRect(item)});
    }
    // Filled once drawn is complete, as a push_back that made the vector grow would leave these
    // pointers dangling.
    std::map<const eng::GameObject*, const Drawn*> byObject;
    for (const Drawn& d : drawn) byObject.emplace(d.object, &d);
    for (Drawn& d : drawn) {
        // The root gets no holder, so a text on it is measured against the screen. For the others
        // the walk goes up to the root and includes it; if nothing on the way is drawn, the holder
        // stays null.
        if (d.object == &root) continue;
        for (const eng::Transform* t = d.object->transform()->parent(); t; t = t->parent()) {
            if (auto it = byObject.find(t->gameObject()); it != byObject.end()) {
                d.holder = it->second;
                break;
            }
            if (t->gameObject() == &root) break;
        }
    }
    const eng::Rect screen{0.0f, 0.0f, static_cast<float>(engine.input().screenWidth()),
                           static_cast<float>(engine.input().screenHeight())};

    for (size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& t = drawn[i];
        // Images are not measured themselves; they take part as holders and as neighbours.
        if (!t.item->text || Empty(t.rect)) continue;
        const float fontPixels = static_cast<float>(t.item->text->fontSize) * t.item->scale.y;
        const auto report = [&](FindingKind kind, const std::string& other, const eng::Rect& rect,
                                float shortBy) {
            findings.push_back(
                {kind, PathFrom(root, t.object), t.item->text->text, other, t.rect, rect, shortBy});
        };
        // Its edges.
        const eng::Rect holderRect = t.holder ? t.holder->rect : screen;
        const eng::Image* holderImage = t.holder ? t.holder->item->image : nullptr;
        const float radius = holderImage && holderImage->cornerRadius > 0.0f
                                 ? holderImage->cornerRadius * t.holder->item->scale.y
                                 : 0.0f;
        // Room wanted minus room there. If edgeRoom were 0.1, a 40 px font would want 4 px: ink 1
        // px inside the edge is 3 short, ink 2 px beyond it is 6 short.
        const float edgeShort =
            fontPixels * options.edgeRoom - InsideRounded(t.rect, holderRect, radius);
        if (edgeShort > 0.5f)
            report(FindingKind::OutsideParent,
                   t.holder ? PathFrom(root, t.holder->object) : std::string("the screen"),
                   holderRect, edgeShort);
        // What lies beside it: drawn elements in the same holder, neither above nor below it
        // in the hierarchy. One drawn earlier that holds the whole text is its background.
        const float room = fontPixels * options.siblingRoom;
        for (size_t j = 0; j < drawn.size(); ++j) {
            const Drawn& s = drawn[j];
            if (j == i || s.holder != t.holder || Empty(s.rect)) continue;
            if (IsBelow(s.object, t.object) || IsBelow(t.object, s.object)) continue;
            if (s.item->text && j < i) continue;  // a pair of texts is reported once
            // Only an earlier image is let through as background. One drawn later over the text
            // would cover it, so it goes on to be measured, and its negative gap adds to the
            // shortfall.
            if (j < i && !s.item->text && Encloses(s.rect, t.rect)) continue;
            // An icon beside its caption reads with it; two texts need the smaller one's room.
            float need = room;
            if (s.item->image && s.item->image->sprite.get()) need = fontPixels * options.iconRoom;
            // If siblingRoom were 0.25, a 40 px text beside a 20 px one would need min(10, 5) = 5
            // px, whichever of the two comes first in the list.
            if (s.item->text)
                need = std::min(room, static_cast<float>(s.item->text->fontSize) * s.item->scale.y *
                                          options.siblingRoom);
            const float sideShort = need - Gap(t.rect, s.rect);
            if (sideShort > 0.5f)
                report(FindingKind::OverSibling, PathFrom(root, s.object), s.rect, sideShort);
        }
        // These areas apply to each text with ink, whatever its holder, and ask for the same room
        // as a neighbour without a sprite.
        for (const KeepClear& area : options.keepClear) {
            const float areaShort = room - Gap(t.rect, area.rect);
            if (areaShort > 0.5f) report(FindingKind::OverArea, area.name, area.rect, areaShort);
        }
    }
    return findings;
}

eng::Rect MeasureInk(eng::Engine& engine, const eng::GameObject& object) {
    // Only an item drawn by this very object counts, not one by its children; if the object draws
    // no text at the moment, the result is empty.
    for (const eng::UIDrawItem& item : engine.ui().DrawList())
        if (item.text && item.graphic->gameObject() == &object) return InkOf(item);
    return {};
}

std::string Describe(const Finding& f) {
    const char* what = f.kind == FindingKind::OutsideParent ? "at the edge of"
                       : f.kind == FindingKind::OverSibling ? "against"
                                                            : "over";
    return fmt::format("{} \"{}\" {} {}, {:.1f} px short (ink {:.0f},{:.0f} {:.0f}x{:.0f})", f.text,
                       f.shown, what, f.other, f.shortBy, f.ink.x, f.ink.y, f.ink.width,
                       f.ink.height);
}

// One line per finding, and an empty string for an empty list.
std::string Describe(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) out += Describe(f) + "\n";
    return out;
}

}  // namespace spinhole::layout
