// Text <-> floating point without locales: the standard library's route and the C-library
// route the browser build takes must accept and refuse the same texts, with the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/float_chars.h"

namespace {

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

TEST(FloatChars, BothRoutesParseAndRefuseTheSameTexts) {
    const ParseCase cases[] = {
        {"0", true, 0.0},         {"-2.5", true, -2.5}, {"1e3", true, 1000.0}, {"0.1", true, 0.1},
        {".5", true, 0.5},        {"7.", true, 7.0},    {"", false, 0},        {"+1", false, 0},
        {" 1", false, 0},         {"1 ", false, 0},     {"1,5", false, 0},     {"0x10", false, 0},
        {"abc", false, 0},        {"1e999", false, 0},  {"--1", false, 0},     {"1e-999", false, 0},
        {"5e-324", true, 5e-324},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        double viaStd = -123, viaC = -123;
        EXPECT_EQ(eng::ParseFloatingText(c.text, viaStd), c.ok);
        EXPECT_EQ(eng::detail::ParseFloatingTextByStrtod(c.text, viaC), c.ok);
        if (c.ok) {
            EXPECT_EQ(viaStd, c.value);
            EXPECT_EQ(viaC, c.value);
        } else {
            EXPECT_EQ(viaStd, -123) << "a refused text leaves the value alone";
            EXPECT_EQ(viaC, -123);
        }
        // Single precision: the routes agree (5e-324 is below the float range on both).
        float single = -1, singleC = -1;
        const bool singleOk = eng::ParseFloatingText(c.text, single);
        EXPECT_EQ(eng::detail::ParseFloatingTextByStrtod(c.text, singleC), singleOk);
        EXPECT_EQ(single, singleC);
    }
}

TEST(FloatChars, ShortestTextReadsBackExactlyOnBothRoutes) {
    const float values[] = {0.0f,        0.1f,        -2.5f,
                            1.0f / 3.0f, 100000.0f,   1e-7f,
                            3.4e38f,     16777217.0f, std::numeric_limits<float>::denorm_min()};
    for (float v : values) {
        SCOPED_TRACE(v);
        for (const std::string& text :
             {eng::ShortestFloatText(v), eng::detail::ShortestFloatTextByPrintf(v)}) {
            float back = -1;
            ASSERT_TRUE(eng::detail::ParseFloatingTextByStrtod(text, back)) << text;
            EXPECT_EQ(back, v) << text;
        }
        // Both give the same decimal value: a float shown as "0.1" reads as the double 0.1.
        double a = 0, b = 0;
        eng::ParseFloatingText(eng::ShortestFloatText(v), a);
        eng::ParseFloatingText(eng::detail::ShortestFloatTextByPrintf(v), b);
        EXPECT_EQ(a, b);
    }
}

}  // namespace
