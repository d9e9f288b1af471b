// Texts from files made fit for one log line: shortened, with their bytes escaped.
#include "engine/core/printable_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, EscapesWhatIsNotPrintableAndShortensLongTexts) {
    const struct {
        std::string text;
        size_t maxBytes;
        std::string shown;
    } cases[] = {
        {"0.1", 64, "0.1"},
        {std::string("0.1\0", 4), 64, "0.1\\x00"},  // never reads as "0.1"
        {"a\nb\r\t\x7f", 64, "a\\x0ab\\x0d\\x09\\x7f"},
        {"back\\slash", 64, "back\\\\slash"},
        {"\xff\xfe", 64, "\\xff\\xfe"},
        {"\xc3\x28", 64, "\\xc3("},               // a lead byte without its follower
        {"\xe0\x80\x80", 64, "\\xe0\\x80\\x80"},  // an overlong form
        {"\xed\xa0\x80", 64, "\\xed\\xa0\\x80"},  // a surrogate
        {"最佳 run", 64, "最佳 run"},
        {std::string(100000, 'v'), 8, "vvvvvvvv... (100000 bytes)"},
        {"最佳", 4, "最... (6 bytes)"},  // never half a character
        {"", 8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(eng::PrintableText(c.text, c.maxBytes), c.shown);
    }
}

}  // namespace
