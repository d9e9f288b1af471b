#pragma once
// Which characters the baked glyph atlas must hold: every character of every table under
// the assets folder (all languages' text tables and the config tables), printable ASCII,
// and the non-ASCII characters of the string literals in the sources (screen texts
// that still live in code).

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace spinhole::tools {

// Every code point of a table file from the space up (line ends and other controls out).
void AddTableCharacters(std::string_view text, std::set<uint32_t>& out);
// The non-ASCII code points inside string literals ("...", u8"...", R"x(...)x") of a C++
// source; comments and character literals are skipped.
void AddLiteralCharacters(std::string_view source, std::set<uint32_t>& out);
void AddPrintableAscii(std::set<uint32_t>& out);

// All of the above: *.csv anywhere under `assetsDir`, *.cpp and *.h under each of
// `sourceDirs` (the game, and the SDK stand-ins, which draw screens of their own).
// Also reports how many files of each kind were read.
struct Collected {
    std::set<uint32_t> codepoints;
    int tables = 0, sources = 0;
};
Collected CollectGlyphCharacters(const std::string& assetsDir,
                                 const std::vector<std::string>& sourceDirs);

}  // namespace spinhole::tools
