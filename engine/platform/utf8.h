#pragma once
// UTF-8 decoding for text drawing: one code point at a time, malformed bytes as U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng::platform {

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The code point starting at `i`; advances `i` past it. `i` must be below text.size().
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace eng::platform
