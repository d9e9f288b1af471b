// Glyphs from the fallback chain, UTF-8 decoding and text layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/font_atlas.h"
#include "engine/platform/text_layout.h"
#include "engine/platform/utf8.h"
#include "tests/support/temp_dir.h"

namespace eng::platform {
namespace {

using spinhole::testing_support::TempDir;

// NextCodepoint takes the index by reference and moves it past what it read, so the loop has no
// increment of its own. It ends only because even a malformed byte moves the index on.
std::vector<uint32_t> Decode(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) out.push_back(NextCodepoint(text, i));
    return out;
}

// A malformed sequence is expected to give one replacement character for the whole of it, not one
// per byte: the three bytes of the surrogate yield a single entry, and the good letters around a
// bad byte survive.
TEST(PlatformText, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    // Four bytes join as 0x1F000 + 0x380 + 0x35 = 0x1F3B5. C0 AF would decode to 0x2F, a slash
    // that fits in one byte, and ED A0 80 to 0xD800, which is half of a UTF-16 pair; both must be
    // refused. The stray-byte literal is split in two because a hex escape swallows every hex
    // digit after it, and "b" is one.
    const Case cases[] = {
        {"ascii and Chinese", "+30 二连击", {'+', '3', '0', ' ', 0x4E8C, 0x8FDE, 0x51FB}},
        {"four-byte form", "\xF0\x9F\x8E\xB5", {0x1F3B5}},
        {"stray continuation byte",
         "a\x80"
         "b",
         {'a', kReplacementCharacter, 'b'}},
        {"cut short at the end", "a\xE4\xBA", {'a', kReplacementCharacter}},
        {"overlong slash", "\xC0\xAF", {kReplacementCharacter}},
        {"surrogate", "\xED\xA0\x80", {kReplacementCharacter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.text), c.codepoints);
    }
}

// Gives each test a new atlas that knows its fonts but holds no glyphs yet, so glyph counts and
// the dirty flag start from nothing.
class PlatformFonts : public testing::Test {
protected:
    void SetUp() override {
        atlas_.AddDefaultFonts(SPINHOLE_ASSETS_DIR);
        // A skip in SetUp also keeps the test body from running, so the tests below can take it
        // that fonts are present.
        if (!atlas_.hasFonts())
            GTEST_SKIP() << "fonts-dejavu-core / fonts-droid-fallback not installed";
    }
    FontAtlas atlas_;
};

TEST_F(PlatformFonts, EveryCharacterOfTheGameHasAGlyph) {
    // Latin letters, digits and "+" come from the first font, Chinese from the fallback,
    // which has no Latin letters of its own.
    for (std::string_view text :
         {"+30", "Score 0123456789", "二连击", "三连击", "超击击", "得分", "继续"}) {
        for (size_t i = 0; i < text.size();) {
            const uint32_t cp = NextCodepoint(text, i);
            // A space has an advance but no ink, so it would fail the visibility check.
            if (cp == ' ') continue;
            const Glyph& g = atlas_.Get(cp);
            EXPECT_TRUE(g.visible) << "U+" << std::hex << cp;
            EXPECT_GT(g.advance, 0.0f);
        }
    }
    EXPECT_TRUE(atlas_.dirty());  // the new glyphs wait for the texture upload
}

TEST_F(PlatformFonts, GlyphsAreRasterisedOnce) {
    atlas_.Get(0x4E8C);
    const int count = atlas_.glyphCount();
    // The first Get marked the atlas dirty. Without this reset the last check could not tell
    // whether the second Get touched the pixels again.
    atlas_.ClearDirty();
    atlas_.Get(0x4E8C);
    EXPECT_EQ(atlas_.glyphCount(), count);
    EXPECT_FALSE(atlas_.dirty());
}

// The atlas holds its pixels only down to its lowest glyph (the texture gets zeros below):
// whatever a glyph was placed at, its rows are held, as they are after a baked round trip.
TEST_F(PlatformFonts, AtlasHoldsTheRowsOfEveryGlyphAndNoMore) {
    EXPECT_EQ(atlas_.pixelRows(), 0) << "no glyph yet";
    struct Case {
        const char* name;
        uint32_t first, count;
    };
    // Both cases fill the same atlas: the Chinese characters are placed after the digits, and the
    // row limits must still hold for the larger total.
    const Case cases[] = {{"one shelf of digits", '0', 10},
                          {"many shelves of Chinese", 0x4E00, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int lowest = 0;
        // Texture coordinates times the atlas size give pixel rows, so lowest ends as the bottom
        // edge of the deepest visible glyph. The buffer may hold one row more than that, no
        // further.
        for (uint32_t cp = c.first; cp < c.first + c.count; ++cp) {
            const Glyph& g = atlas_.Get(cp);
            if (g.visible)
                lowest = std::max(lowest, static_cast<int>(g.uvMax.y * FontAtlas::kAtlasSize));
        }
        EXPECT_GE(atlas_.pixelRows(), lowest);
        EXPECT_LE(atlas_.pixelRows(), lowest + 1);
        EXPECT_EQ(atlas_.pixels().size(),
                  static_cast<size_t>(atlas_.pixelRows()) * FontAtlas::kAtlasSize);
    }
    // Shows that the buffer really is shorter than the full texture after some 400 glyphs, so the
    // checks above did not pass on an atlas that was simply full.
    EXPECT_LT(atlas_.pixelRows(), FontAtlas::kAtlasSize / 2);

    const TempDir temp("spinhole_glyphs_rows");
    const std::string dir = temp.path.string();
    ASSERT_TRUE(atlas_.SaveBaked(dir));
    FontAtlas baked;
    ASSERT_TRUE(baked.LoadBaked(dir));
    // Has to come before the comparison below, which reads as many bytes from the baked atlas as
    // the first one holds. The baked atlas may have more rows, but these must be zero.
    ASSERT_GE(baked.pixelRows(), atlas_.pixelRows());
    EXPECT_TRUE(std::equal(atlas_.pixels().begin(), atlas_.pixels().end(), baked.pixels().begin()));
    EXPECT_TRUE(std::all_of(baked.pixels().begin() + static_cast<long>(atlas_.pixels().size()),
                            baked.pixels().end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(PlatformFonts, LinesAreAlignedInsideTheBox) {
    const Rect box{0, 0, 1000, 400};
    struct Case {
        const char* name;
        glm::vec2 align;
    };
    // The y axis points up, so an align.y of 1 is the top. For the left top case the text should
    // start near x = 0 and near y = 400 minus its height.
    const Case cases[] = {
        {"left top", {0.0f, 1.0f}}, {"centre", {0.5f, 0.5f}}, {"right bottom", {1.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlacedGlyph> glyphs;
        LayoutText(atlas_, "+30\n二连击", {2.0f, 1.0f, c.align, box}, glyphs);
        // Three glyphs for each line and none for the line break. Index 3 is therefore the first
        // glyph of the second line, which the last check of the loop relies on.
        ASSERT_EQ(glyphs.size(), 6u);
        // Start values far outside the box let the first glyph set all four limits.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const PlacedGlyph& g : glyphs) {
            minX = std::min(minX, g.min.x);
            maxX = std::max(maxX, g.max.x);
            minY = std::min(minY, g.min.y);
            maxY = std::max(maxY, g.max.y);
        }
        const float width = maxX - minX, height = maxY - minY;
        // Each glyph's distance-field margin reaches a little past the lines' ink.
        const float margin = FontAtlas::kPadding * 2.0f + 4.0f;
        EXPECT_NEAR(minX, (box.width - width) * c.align.x, margin);
        EXPECT_NEAR(minY, (box.height - height) * c.align.y, margin + atlas_.lineHeight() * 0.5f);
        // The second line lies below the first.
        EXPECT_LT(glyphs[3].max.y, glyphs[0].max.y);
    }
}

// The baked atlas is what the browser build draws with: it must give back the very glyphs
// and pixels the fonts gave, and draw a character it lacks as the box, with one warning.
TEST_F(PlatformFonts, BakedAtlasGivesBackTheSameGlyphsWithoutAnyFont) {
    const TempDir temp("spinhole_glyphs_round_trip");
    const std::string dir = temp.path.string();
    // Codepoint 0 is the missing-glyph box and must be baked too, since the end of the test draws
    // an unknown character with it. The space covers a glyph that has an advance but no pixels.
    const uint32_t wanted[] = {0, 'A', 'g', '7', '+', ' ', 0x4E8C, 0x8FDE, 0x51FB};
    // Glyphs are made on request, and saving stores those made so far, so this must run before
    // SaveBaked.
    for (uint32_t cp : wanted) atlas_.Get(cp);
    ASSERT_TRUE(atlas_.SaveBaked(dir));

    TestLogSink log;
    FontAtlas baked;
    ASSERT_TRUE(baked.LoadBaked(dir));
    EXPECT_FALSE(baked.hasFonts());
    EXPECT_EQ(baked.lineHeight(), atlas_.lineHeight());
    EXPECT_TRUE(baked.dirty()) << "the loaded atlas waits for its texture upload";
    for (uint32_t cp : wanted) {
        SCOPED_TRACE(cp);
        // The floats are compared exactly: metrics and texture coordinates must survive being
        // written to a file and read back without rounding.
        const Glyph &a = atlas_.Get(cp), &b = baked.Get(cp);
        EXPECT_EQ(a.uvMin, b.uvMin);
        EXPECT_EQ(a.uvMax, b.uvMax);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.advance, b.advance);
        EXPECT_EQ(a.visible, b.visible);
        if (!a.visible) continue;
        // The glyph's pixels came through the picture unchanged.
        const int x = static_cast<int>(a.uvMin.x * FontAtlas::kAtlasSize);
        const int y = static_cast<int>(a.uvMin.y * FontAtlas::kAtlasSize);
        for (int row = 0; row < static_cast<int>(a.size.y); ++row) {
            // Pixels are stored row by row over the full atlas width. One index serves both
            // atlases because the checks above have shown that the glyph sits at the same place in
            // each.
            const size_t at = static_cast<size_t>(y + row) * FontAtlas::kAtlasSize + x;
            ASSERT_TRUE(std::equal(atlas_.pixels().begin() + at,
                                   atlas_.pixels().begin() + at + static_cast<size_t>(a.size.x),
                                   baked.pixels().begin() + at))
                << "row " << row;
        }
    }
    // Counted before the unknown character is asked for, so that its one warning cannot hide a
    // warning from loading or from a baked glyph.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // A character the tables did not have: the missing-glyph box, warned about once.
    const Glyph& box = baked.Get(0);
    const Glyph& unknown = baked.Get(0x9F8D);
    EXPECT_EQ(unknown.uvMin, box.uvMin);
    EXPECT_EQ(unknown.advance, box.advance);
    // The second request for the same character must add no warning; the count below stays at 1.
    baked.Get(0x9F8D);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(PlatformFonts, MissingBakedGlyphsComeFromTheFallbackFonts) {
    const TempDir temp("spinhole_glyphs_fallback");
    const std::string dir = temp.path.string();
    // Only 'A' is baked, which leaves 0x4E8C for the fallback fonts.
    atlas_.Get('A');
    ASSERT_TRUE(atlas_.SaveBaked(dir));
    FontAtlas baked;
    ASSERT_TRUE(baked.LoadBaked(dir));
    baked.SetFallbackFonts(SPINHOLE_ASSETS_DIR);
    const Glyph& late = baked.Get(0x4E8C);
    EXPECT_TRUE(late.visible);
    EXPECT_TRUE(baked.hasFonts()) << "the fonts are read on the first missing character";
    EXPECT_EQ(baked.Get('A').uvMin, atlas_.Get('A').uvMin) << "baked glyphs stay where they are";
}

// Uses no font fixture, so it also runs on machines without the fonts.
TEST(PlatformTextNoFonts, BrokenBakedAtlasIsRefusedAndTheAtlasStaysUsable) {
    const TempDir temp("spinhole_glyphs_broken");
    const std::string dir = temp.path.string();
    struct Case {
        const char* name;
        const char* table;
        bool writePicture;
    };
    // Each case breaks one thing. The 1024 table differs from the last one only in its atlas size,
    // and the broken row has a text where a number belongs. The last table is well formed, so the
    // refusal must come from the picture.
    const Case cases[] = {
        {"no files", nullptr, false},
        {"not JSON", "{oops", true},
        {"another layout",
         R"({"version":1,"atlasSize":1024,"emPixels":40,"padding":6,"glyphs":[]})", true},
        {"broken glyph row",
         R"({"version":1,"atlasSize":2048,"emPixels":40,"padding":6,"glyphs":[[65,"x"]]})", true},
        {"picture is not a PNG",
         R"({"version":1,"atlasSize":2048,"emPixels":40,"padding":6,"glyphs":[]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case wrote; a leftover picture or table would change what is
        // being tested.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.table) std::ofstream(dir + "/glyphs.json") << c.table;
        if (c.table && !c.writePicture) std::ofstream(dir + "/glyphs.png") << "not a picture";
        if (c.writePicture) {
            FontAtlas empty;
            // SaveBaked writes a table as well as a picture, so it saves to the parent directory
            // and only the picture is moved in. The path through ".." needs dir to exist already.
            ASSERT_TRUE(empty.SaveBaked(dir + "/.."));  // a real picture beside a bad table
            std::filesystem::rename(dir + "/../glyphs.png", dir + "/glyphs.png");
            std::filesystem::remove(dir + "/../glyphs.json");
            std::ofstream(dir + "/glyphs.json") << c.table;
        }
        TestLogSink log;
        FontAtlas atlas;
        EXPECT_FALSE(atlas.LoadBaked(dir));
        EXPECT_FALSE(atlas.baked());
        EXPECT_GE(log.Count(LogLevel::Warning), 1);
        EXPECT_FALSE(atlas.Get('A').visible);  // no fonts either: nothing drawn, no crash
    }
}

TEST(PlatformTextNoFonts, MissingFontsFailSoftWithOneWarning) {
    TestLogSink log;
    FontAtlas atlas;
    EXPECT_FALSE(atlas.AddFont("/nonexistent/font.ttf"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // With no font at all, layout must place nothing, not even boxes for the missing characters.
    std::vector<PlacedGlyph> glyphs;
    LayoutText(atlas, "+30", {}, glyphs);
    EXPECT_TRUE(glyphs.empty());
    EXPECT_FALSE(atlas.Get('A').visible);
}

}  // namespace
}  // namespace eng::platform
