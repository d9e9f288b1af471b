/*
 * Makes arbitrary bytes readable: well-formed UTF-8 passes through, a backslash is doubled, and
 * ASCII control characters and broken bytes become \xNN. PrintableText walks the input and asks
 * Utf8Length about each byte from 0x80 up.
 */
#include "engine/core/printable_text.h"

namespace eng {
namespace {

// The length of the well-formed UTF-8 character at the start of `s`, or 0.
size_t Utf8Length(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty.
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    // 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF only continue a character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so byte(1) stays inside the text. E0 80 80 fails here because 0x80
    // is below 0xA0.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string PrintableText(std::string_view text, size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        const size_t length = c >= 0x80 ? Utf8Length(text.substr(at)) : 1;
        // The limit counts input bytes and never splits a character: at 9 with length 3 and a
        // limit of 10, 12 exceeds it.
        if (at + (length == 0 ? 1 : length) > maxBytes) break;
        if (length > 1) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // A newline, 0x0A, becomes \x0a. After a broken byte only that byte is consumed, and
            // decoding resumes at the next.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        ++at;
    }
    if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace eng
