/*
 * Converts between text and numbers for data files. Both parsers trim spaces and tabs, drop one
 * plus sign, convert, and write `out` only on success, so a failed call leaves the caller's value
 * alone.
 */
#include "game/foundation/number_text.h"

#include <charconv>
#include <cmath>

#include "engine/core/float_chars.h"

namespace spinhole {
namespace {

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// from_chars takes a leading '-' but not '+'.
std::string_view DropPlus(std::string_view text) {
    // "+-5" keeps its plus and so fails, rather than being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <class Number>
bool ParseWhole(std::string_view text, Number& out) {
    text = DropPlus(TrimSpaces(text));
    if (text.empty()) return false;
    Number value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12a" stops before the end and 3000000000 overflows an int32_t; both are refused.
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t& out) {
    return ParseWhole(text, out);
}

bool ParseFloat(std::string_view text, float& out) {
    float value = 0;
    if (!eng::ParseFloatingText(DropPlus(TrimSpaces(text)), value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

double FloatForText(float value) {
    double shortest = value;
    // Widening 0.1f directly would give 0.10000000149011612; going through its shortest text gives
    // 0.1.
    eng::ParseFloatingText(eng::ShortestFloatText(value), shortest);
    return shortest;
}

}  // namespace spinhole
