#pragma once
// Numbers in data files are read and written in one fixed notation ("1.5", never "1,5"),
// whatever the device's regional settings: std::from_chars / std::to_chars.

#include <cstdint>
#include <string>
#include <string_view>

namespace spinhole {

// A whole decimal integer in 32 bits, with an optional sign; spaces around it are allowed.
bool ParseInt32(std::string_view text, int32_t& out);
// A finite decimal number ("2", "-0.5", "1e3"), with an optional sign; spaces around it are
// allowed. Infinities and NaN are rejected.
bool ParseFloat(std::string_view text, float& out);
// The shortest text that reads back as exactly `value` (as a double: 0.1f gives 0.1).
double FloatForText(float value);

}  // namespace spinhole
