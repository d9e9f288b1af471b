/*
 * Decodes one UTF-8 code point per call: the lead byte gives the sequence length and the first
 * bits, each continuation byte adds six more, and the index moves forward on every path, so a loop
 * over the text ends.
 */
#include "engine/platform/utf8.h"

namespace eng::platform {

uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return kReplacementCharacter;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short
        i = text.size();
        return kReplacementCharacter;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // The byte that broke the sequence is left unread because it may start the next
            // character: for C3 41 the index moves by 1 and the next call returns 0x41.
            i += k;
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    // The index is already past the whole sequence here, so C0 80, which decodes to 0 and is below
    // 0x80, yields one replacement character, not two.
    if (cp < kMinimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return kReplacementCharacter;
    return cp;
}

}  // namespace eng::platform
