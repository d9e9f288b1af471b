#pragma once
// A line or block of text in UTF-8 (Chinese included), laid out inside the element's
// rectangle. "\n" breaks lines. The font is the renderer's default unless a font asset
// path is given. Font size and outline distance are in canvas units.

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextOutline {
    Color color = Color::Black();
    glm::vec2 distance{2.0f, -2.0f};
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::optional<TextOutline> outline;
    float lineSpacing = 1.0f;
    std::string font;  // font asset path; empty: the default font

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
};

// 0, 0.5 or 1 along each axis, for laying out lines inside the rectangle.
inline glm::vec2 AlignmentFraction(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace eng
