/*
 * Copies the pattern in one pass and swaps each one-digit place for its value, so inserted text is
 * not scanned again.
 */
#include "game/screens/screen_text.h"

namespace spinhole {

std::string FormatText(std::string_view pattern, std::initializer_list<int64_t> values) {
    // Short texts ("x3", a level banner) stay within the string's own buffer.
    const int64_t* args = values.begin();
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        // A place is exactly three characters: in "x{0}" the braces are at 1 and 3, while "{10}"
        // stays as written.
        if (close != std::string_view::npos && close == i + 2 && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const auto index = static_cast<size_t>(pattern[i + 1] - '0');
            if (index < values.size()) {
                out += std::to_string(args[index]);
                // The loop's increment then steps past the closing brace.
                i = close;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace spinhole
