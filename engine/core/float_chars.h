#pragma once
// Locale-independent text <-> floating point, as std::from_chars / std::to_chars give them.
// The browser toolchain's standard library has only the integer forms; there the same
// results come from strtod and "%.*g" (the browser's C library has no locales to differ).

#include <string>
#include <string_view>

namespace eng {

// Parses the whole of `text` (no spaces, no '+', no hex) into `out`; false, `out` untouched,
// when any of it is not part of the number or the value is out of range.
bool ParseFloatingText(std::string_view text, double& out);
bool ParseFloatingText(std::string_view text, float& out);

// The shortest decimal text that reads back as exactly `value` (std::to_chars' form).
std::string ShortestFloatText(float value);

namespace detail {
// The C-library route, used where the standard library lacks the floating point forms;
// exposed so that every build can compare it with the standard one.
bool ParseFloatingTextByStrtod(std::string_view text, double& out);
bool ParseFloatingTextByStrtod(std::string_view text, float& out);
std::string ShortestFloatTextByPrintf(float value);
}  // namespace detail

}  // namespace eng
