/*
 * Gathers into one ordered set the code points that the glyph atlas needs. Tables count in full,
 * because their cells may be shown as they stand, while sources go through a small scanner that
 * keeps only what string literals hold. That scanner drops ASCII, which CollectGlyphCharacters has
 * already added as a whole. Duplicates vanish in the set, so the order of files does not change
 * the result.
 */
#include "tools/glyph_atlas/collect_characters.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "engine/core/files.h"
#include "engine/platform/utf8.h"

namespace spinhole::tools {
namespace {

// NextCodepoint moves i forward itself, hence the loop without an increment.
void AddNonAscii(std::string_view text, std::set<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = eng::platform::NextCodepoint(text, i);
        if (cp >= 0x80 && cp != eng::platform::kReplacementCharacter) out.insert(cp);
    }
}

// Errors go into ec instead of being thrown: a folder that cannot be opened gives an empty list,
// and a walk that fails midway returns what it had found. Endings include the dot and match by
// case, so ".CSV" is not ".csv".
std::vector<std::filesystem::path> FilesEndingIn(const std::string& dir,
                                                 std::initializer_list<const char*> endings) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = it->path().extension().string();
        if (std::find(endings.begin(), endings.end(), ext) != endings.end())
            files.push_back(it->path());
    }
    // Directory iteration has no set order; sorting makes the reading order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The text is not parsed as CSV, so separators and quotes count too: "得分,10" followed by a line
// end adds 得, 分, the comma, 1 and 0. A leading byte order mark (0xFEFF) is left out.
void AddTableCharacters(std::string_view text, std::set<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = eng::platform::NextCodepoint(text, i);
        if (cp >= 0x20 && cp != 0x7F && cp != 0xFEFF && cp != eng::platform::kReplacementCharacter)
            out.insert(cp);
    }
}

// Works on bytes, since no byte of a multi-byte UTF-8 character can look like a quote or slash.
// The order of the branches matters: comments come first, digit separators before character
// literals, and raw strings before plain ones. Escapes are not decoded, so a character counts only
// when written directly.
void AddLiteralCharacters(std::string_view s, std::set<uint32_t>& out) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            i = s.find('\n', i);
            if (i == std::string_view::npos) return;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i = s.find("*/", i + 2);
            if (i == std::string_view::npos) return;
            i += 2;
        } else if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1])) &&
                   i + 2 < n && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   s[i + 2] != '\'') {
            ++i;  // a digit separator (1'000), not a character literal (u8'a')
        } else if (c == '\'') {
            // Skipping the whole literal keeps the quote in '"' from opening a string.
            ++i;
            while (i < n && s[i] != '\'' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '"' && i > 0 && s[i - 1] == 'R') {
            const size_t open = s.find('(', i + 1);
            if (open == std::string_view::npos) return;
            // For R"x(二)x" the delimiter is x, so the end to look for is )x" and quotes inside the
            // text are passed over.
            const std::string close = ")" + std::string(s.substr(i + 1, open - i - 1)) + "\"";
            const size_t end = s.find(close, open + 1);
            AddNonAscii(s.substr(open + 1, end == std::string_view::npos ? n : end - open - 1),
                        out);
            if (end == std::string_view::npos) return;
            i = end + close.size();
        } else if (c == '"') {
            const size_t start = ++i;
            while (i < n && s[i] != '"' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            // An escape steps two bytes, so a backslash as the last byte leaves i at n + 1; the
            // min keeps the length within the text.
            AddNonAscii(s.substr(start, std::min(i, n) - start), out);
            ++i;
        } else {
            ++i;
        }
    }
}

void AddPrintableAscii(std::set<uint32_t>& out) {
    for (uint32_t c = 0x20; c < 0x7F; ++c) out.insert(c);
}

Collected CollectGlyphCharacters(const std::string& assetsDir,
                                 const std::vector<std::string>& sourceDirs) {
    Collected result;
    AddPrintableAscii(result.codepoints);
    for (const auto& file : FilesEndingIn(assetsDir, {".csv"})) {
        if (auto text = eng::ReadTextFile(file.string(), eng::file_caps::kTable)) {
            AddTableCharacters(*text, result.codepoints);
            ++result.tables;
        }
    }
    for (const std::string& dir : sourceDirs) {
        for (const auto& file : FilesEndingIn(dir, {".cpp", ".h"})) {
            if (auto text = eng::ReadTextFile(file.string())) {
                AddLiteralCharacters(*text, result.codepoints);
                ++result.sources;
            }
        }
    }
    return result;
}

}  // namespace spinhole::tools
