/*
 * Turns the raw text of a config table into rows keyed by their first cell, each holding its cells
 * by column name. LoadCSV fetches the asset and passes its text to ParseCSV, which cuts it into
 * lines, takes the names from the first and pairs the data cells with them. Lines and cells are
 * views into the caller's text, so that text must stay alive during the parse; strings are copied
 * out when a row is filled. The report functions serve the header's templates, which turn rows
 * into records.
 */
#include "game/foundation/csv_loader.h"

#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/printable_text.h"

namespace spinhole {
namespace {

struct TextLine {
    std::string_view text;
    int number;  // 1-based line in the file, for messages
};

// Cuts at every LF and every CR, dropping empty pieces; a CR LF pair ends one file line.
std::vector<TextLine> NonEmptyLines(std::string_view text) {
    std::vector<TextLine> lines;
    int number = 1;
    size_t start = 0;
    // Runs one step past the last character, so that a last line without a line break is also
    // stored.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\n' && text[i] != '\r') continue;
        if (i > start) lines.push_back({text.substr(start, i - start), number});
        // A CR directly before an LF is not counted, the LF is. In "a\r\n\r\nb" the a gets number
        // 1 and b number 3, as an editor would show them, although the blank line is dropped.
        if (!end && !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ++number;
        start = i + 1;
    }
    return lines;
}

// A line with n commas gives n + 1 cells, so the result is never empty and ParseCSV may read
// cells[0] unchecked. "a,,b" gives a, an empty cell and b.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsRequired(std::string_view tableName) {
    for (std::string_view required : kRequiredConfigTables)
        if (tableName == required) return true;
    return false;
}

}  // namespace

std::optional<CSVRows> CSVLoader::LoadCSV(std::string_view fileName) {
    std::string path = "Config/";
    path += fileName;
    const auto* asset = eng::Resources::Load<eng::TextAsset>(path);
    // A missing asset gives nullopt, which the caller can tell from a table that is there but has
    // no rows.
    if (!asset) return std::nullopt;
    return ParseCSV(fileName, asset->text());
}

CSVRows CSVLoader::ParseCSV(std::string_view tableName, std::string_view text) {
    // Editors on some systems put a byte-order mark in front of the header.
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    const std::vector<TextLine> lines = NonEmptyLines(text);
    CSVRows rows;
    // Also guards lines[0] below against an empty text.
    if (lines.size() <= 3) {
        if (IsRequired(tableName))
            eng::Log::Error("config table " + std::string(tableName) +
                            " has no data lines; the game needs its rows");
        return rows;
    }

    const std::vector<std::string_view> header = SplitCells(lines[0].text);
    for (size_t i = 3; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = SplitCells(lines[i].text);
        // Checked before the key, so even a duplicate line that is too long empties the table,
        // along with the rows already read.
        if (cells.size() > header.size()) {
            eng::Log::Error("config table " + std::string(tableName) + ", line " +
                            std::to_string(lines[i].number) + ": " + std::to_string(cells.size()) +
                            " cells but the header has " + std::to_string(header.size()) +
                            "; the table is left empty");
            return {};
        }
        const std::string key(cells[0]);
        if (rows.Contains(key)) {
            eng::Log::Warning("存在表格 id 相同情况, tableName: " + std::string(tableName));
            continue;
        }
        CSVRow row;
        row.lineNumber = lines[i].number;
        // Walks the header and not the cells, so each named column gets an entry even when the
        // line is short.
        for (size_t j = 0; j < header.size(); ++j) {
            if (header[j].empty()) continue;
            // A repeated column name is overwritten only by a cell that exists. With the header
            // "id,a,a" and the line "1,5", a stays 5, because try_emplace leaves an existing entry
            // alone.
            if (j < cells.size())
                row.cells.insert_or_assign(std::string(header[j]), std::string(cells[j]));
            else
                row.cells.try_emplace(std::string(header[j]));  // a short line: empty cell
        }
        rows.Add(key, std::move(row));
    }
    return rows;
}

void CSVLoader::ReportMissingColumn(std::string_view field) {
    eng::Log::Warning("配置表中未找到对应的的 key" + std::string(field));
}

// Only writes the message; the table is emptied by RowsToRecords, once FillField has returned
// false. `expected` is a phrase that completes the sentence, such as "an integer".
void CSVLoader::ReportBadNumber(std::string_view tableName, int lineNumber, std::string_view field,
                                std::string_view cell, std::string_view expected) {
    eng::Log::Error("config table " + std::string(tableName) + ", line " +
                    std::to_string(lineNumber) + ": " + std::string(field) + " \"" +
                    eng::PrintableText(cell) + "\" is not " + std::string(expected) +
                    "; the table is left empty");
}

}  // namespace spinhole
