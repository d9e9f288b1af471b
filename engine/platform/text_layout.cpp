/*
 * Places text in two passes over each line: one sums the advances to learn the width, the next
 * sets the glyphs from the aligned start. MeasureText and LayoutText split lines alike and use the
 * same line height, so a measured size matches the layout for equal scale and spacing. Both look
 * glyphs up through the atlas.
 */
#include "engine/platform/text_layout.h"

#include <algorithm>

#include "engine/platform/utf8.h"

namespace eng::platform {
namespace {

float LineAdvance(FontAtlas& atlas, std::string_view line) {
    float width = 0.0f;
    for (size_t i = 0; i < line.size();) width += atlas.Get(NextCodepoint(line, i)).advance;
    return width;
}

// A trailing line break counts as one more, empty line, and an empty text counts as one line.
int CountLines(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

glm::vec2 MeasureText(FontAtlas& atlas, std::string_view text, float scale, float lineSpacing,
                      int* lines) {
    float widest = 0.0f;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        widest = std::max(widest, LineAdvance(atlas, text.substr(start, end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const int count = CountLines(text);
    if (lines) *lines = count;
    return {widest * scale, static_cast<float>(count) * atlas.lineHeight() * lineSpacing * scale};
}

void LayoutText(FontAtlas& atlas, std::string_view text, const TextLayoutParams& params,
                std::vector<PlacedGlyph>& out) {
    if (text.empty() || !atlas.hasGlyphs()) return;
    const float s = params.scale;
    const float lineBox = atlas.lineHeight() * params.lineSpacing * s;
    const float blockHeight = lineBox * static_cast<float>(CountLines(text));
    const Rect& box = params.box;
    // For a box from y = 0 with height 100 and a block 40 high, align.y of 1 gives a top of 100,
    // 0.5 gives 70 and 0 gives 40, so the block ends on the box's bottom.
    const float blockTop =
        box.y + box.height * params.align.y + blockHeight * (1.0f - params.align.y);
    // The glyph band (ascent to descent) sits in the middle of each line box.
    const float firstBaseline =
        blockTop - (lineBox - atlas.lineHeight() * s) * 0.5f - atlas.ascent() * s;

    size_t start = 0;
    int line = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string_view content = text.substr(start, end - start);
        const float width = LineAdvance(atlas, content) * s;
        // When the line is wider than the box the difference is negative, so centred text sticks
        // out equally on both sides.
        float pen = box.x + (box.width - width) * params.align.x;
        const float baseline = firstBaseline - lineBox * static_cast<float>(line);
        for (size_t i = 0; i < content.size();) {
            const Glyph& g = atlas.Get(NextCodepoint(content, i));
            if (g.visible) {
                const glm::vec2 topLeft{pen + g.offset.x * s, baseline + g.offset.y * s};
                out.push_back({{topLeft.x, topLeft.y - g.size.y * s},
                               {topLeft.x + g.size.x * s, topLeft.y},
                               g.uvMin,
                               g.uvMax});
            }
            // Glyphs that are not visible still move the pen, which keeps the gaps they stand for.
            pen += g.advance * s;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        ++line;
    }
}

}  // namespace eng::platform
