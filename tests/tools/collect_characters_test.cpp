// Which characters the baked glyph atlas holds: every table under the assets folder (a new
// language table needs no code), printable ASCII, and the non-ASCII text of string literals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tools/glyph_atlas/collect_characters.h"

namespace spinhole::tools {
namespace {

// Checks the scanner and the folder walk that decide what the atlas holds. AddLiteralCharacters
// adds the code points found in one source text to a set; CollectGlyphCharacters reads an assets
// folder and a list of source folders and returns the joined set with the number of files of each
// kind. Short strings test the first, a small tree under the temporary folder the second.
std::set<uint32_t> Literals(std::string_view source) {
    std::set<uint32_t> out;
    AddLiteralCharacters(source, out);
    return out;
}

TEST(CollectCharacters, TakesNonAsciiFromStringLiteralsOnly) {
    struct Case {
        const char* name;
        const char* source;
        std::set<uint32_t> expected;
    };
    // Several sources lose their character if one token is misread: taking the quote in '"' as an
    // opening one leaves 五 outside a string, and taking 1'000 as a character literal swallows 六.
    // In the raw string )" lacks the delimiter x, so the literal goes on and 八 counts.
    const Case cases[] = {
        {"plain literal",
         R"(Log("未加载配置表 " + name);)",
         {0x672A, 0x52A0, 0x8F7D, 0x914D, 0x7F6E, 0x8868}},
        {"escaped quote stays inside", R"(x = "a\"二";)", {0x4E8C}},
        {"line comment skipped", "// 注释\nx = \"好\";", {0x597D}},
        {"block comment skipped", "/* \"三\" */ y = \"四\";", {0x56DB}},
        {"character literal skipped", "c = '\"'; s = \"五\";", {0x4E94}},
        {"digit separator", "n = 1'000; s = \"六\";", {0x516D}},
        {"raw string", "s = R\"x(七 \" )\" 八)x\";", {0x4E03, 0x516B}},
        {"u8 prefix", "s = u8\"九\";", {0x4E5D}},
        {"ASCII only", "s = \"abc\";", {}},
        {"unterminated at the end", "s = \"十", {0x5341}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Literals(c.source), c.expected);
    }
}

TEST(CollectCharacters, EveryTableUnderTheAssetsAndTheSourcesCount) {
    const auto root =
        std::filesystem::temp_directory_path() / ("spinhole_collect_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets/Texts");
    std::filesystem::create_directories(root / "assets/Config");
    // The sources lie one level below the game and sdk folders passed in, so the walk has to go
    // into subfolders.
    std::filesystem::create_directories(root / "game/screens");
    std::filesystem::create_directories(root / "sdk/ads");
    // A language nobody wrote code for, with a byte-order mark and Windows line ends.
    std::ofstream(root / "assets/Texts/ja.csv") << "\xEF\xBB\xBFkey,text\r\nplay,はじめる\r\n";
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the walk reads them.
    std::ofstream(root / "assets/Config/ShopConfig.csv") << "id,name\n1,蓝球\n";
    std::ofstream(root / "assets/Texts/notes.txt") << "龍";  // not a table
    std::ofstream(root / "game/screens/ui.cpp") << "auto t = \"继续\";  // 注释\n";
    std::ofstream(root / "sdk/ads/overlay.h") << "constexpr auto kClose = \"关\";\n";

    const Collected got = CollectGlyphCharacters(
        (root / "assets").string(), {(root / "game").string(), (root / "sdk").string()});
    EXPECT_EQ(got.tables, 2);
    EXPECT_EQ(got.sources, 2);
    // Four characters come from ja.csv, two from ShopConfig.csv, two from ui.cpp and one from the
    // header.
    for (uint32_t cp : {0x306F, 0x3058, 0x3081, 0x308B, 0x84DD, 0x7403, 0x7EE7, 0x7EED, 0x5173})
        EXPECT_TRUE(got.codepoints.count(cp)) << std::hex << cp;
    // 0x20 to 0x7E must be there even where no file uses them; 0x7F is a control character and
    // stays out of the range.
    for (uint32_t cp = 0x20; cp < 0x7F; ++cp) EXPECT_TRUE(got.codepoints.count(cp)) << cp;
    // In order: the text file's character, one from the comment in ui.cpp, the byte-order mark,
    // and the two line-end characters.
    for (uint32_t absent : {0x9F8Du, 0x6CE8u, 0xFEFFu, 0x0Du, 0x0Au})
        EXPECT_FALSE(got.codepoints.count(absent)) << std::hex << absent;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace spinhole::tools
