#pragma once
// Lays a UTF-8 text out as glyph quads: "\n" breaks lines; lines are placed inside a box
// by an alignment fraction on each axis (x: 0 left, 0.5 centre, 1 right; y: 1 top,
// 0.5 middle, 0 bottom), overflowing it evenly when the text is larger. y grows upwards.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/font_atlas.h"
#include "engine/ui/rect.h"

namespace eng::platform {

struct PlacedGlyph {
    glm::vec2 min, max;      // output units
    glm::vec2 uvMin, uvMax;  // atlas, v down (uvMin is the top-left corner)
};

struct TextLayoutParams {
    float scale = 1.0f;        // output units per atlas pixel
    float lineSpacing = 1.0f;  // times the font's line height
    glm::vec2 align{0.5f, 0.5f};
    Rect box;
};

// Appends the visible glyphs of `text` to `out` (its capacity is reused).
void LayoutText(FontAtlas& atlas, std::string_view text, const TextLayoutParams& params,
                std::vector<PlacedGlyph>& out);

// The width of each line's advance sum, widest line, in output units; and the line count.
glm::vec2 MeasureText(FontAtlas& atlas, std::string_view text, float scale, float lineSpacing,
                      int* lines = nullptr);

}  // namespace eng::platform
