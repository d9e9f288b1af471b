/*
 * Converts between HTML colour strings and float colours. Parsing validates the whole text before
 * it converts any digit, which keeps `out` untouched on failure and lets HexValue go without error
 * handling.
 */
#include "engine/ui/color_utility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace eng {

namespace {

bool IsHexDigit(char c) {
    // The cast matters because isxdigit is undefined for negative values, which a plain char may
    // hold.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

unsigned HexValue(std::string_view digits) {
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

unsigned ToByte(float channel) {
    // Clamps first, then rounds to nearest: 0.5 gives 127.5, so 128, written as 80; 1.7 gives FF.
    return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& out) {
    if (text.empty() || text.front() != '#') return false;
    std::string_view hex = text.substr(1);
    const size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    if (!std::all_of(hex.begin(), hex.end(), IsHexDigit)) return false;

    const size_t width = n <= 4 ? 1 : 2;  // digits per channel
    const size_t channels = n / width;
    float value[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < channels; ++i) {
        unsigned v = HexValue(hex.substr(i * width, width));
        // 17 is 0x11, so it repeats the digit: A is 10, and 10 * 17 = 170 = AA.
        if (width == 1) v *= 17;  // "F" means "FF"
        value[i] = static_cast<float>(v) / 255.0f;
    }
    out = {value[0], value[1], value[2], value[3]};
    return true;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& c) {
    return fmt::format("{:02X}{:02X}{:02X}", ToByte(c.r), ToByte(c.g), ToByte(c.b));
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& c) {
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", ToByte(c.r), ToByte(c.g), ToByte(c.b),
                       ToByte(c.a));
}

}  // namespace eng
