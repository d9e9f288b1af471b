#pragma once
// HTML-style colours: "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA", hex digits in either case.

#include <string>
#include <string_view>

#include "engine/render/material.h"

namespace eng {

class ColorUtility {
public:
    // Anything else (no "#", other lengths, non-hex digits, spaces) returns false and
    // leaves `out` unchanged. A missing alpha is opaque.
    static bool TryParseHtmlString(std::string_view text, Color& out);
    // "RRGGBB" and "RRGGBBAA", upper case, no "#".
    static std::string ToHtmlStringRGB(const Color& color);
    static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace eng
