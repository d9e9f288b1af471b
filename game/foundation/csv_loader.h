#pragma once
// Reads a config table: the text asset "Config/<fileName>" into rows by key, then into
// typed records.
//
// Format: the text is cut at every LF and every CR and empty lines are dropped (so CR LF
// works and blank lines do not count). Line 0 is the header of column names; lines 1 and 2
// are skipped; lines 3 on are data. Cells are cut at every comma, with no quoting and no
// trimming. Cell 0 is the row's key; cell j belongs to header column j; a header cell that is
// empty names no column; of two equal column names the later one wins. A data line may be
// shorter than the header but not longer.
//
// Problems: a duplicate key logs a warning and the first line wins; a record field with no
// column logs a message per line and keeps its default; a line longer than the header or a
// number that does not parse logs one error naming the table and the line, and the table
// comes out empty. A table the game needs ("BallConfig", "ShopConfig", "GuideConfig") that is
// there but has no data line logs an error naming it. Numbers are read in the fixed notation
// of number_text.h.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/foundation/csv_table.h"
#include "game/foundation/number_text.h"
#include "game/foundation/record_fields.h"

namespace spinhole {

// Tables the game cannot play without: present but without a data line is an error, and an
// assets folder without them is refused on the command line.
inline constexpr std::string_view kRequiredConfigTables[] = {"BallConfig", "ShopConfig",
                                                             "GuideConfig"};

// One data line: its cells by column name, and where it stands in the file (1-based).
struct CSVRow {
    std::map<std::string, std::string, std::less<>> cells;
    int lineNumber = 0;

    const std::string* Cell(std::string_view column) const {
        auto it = cells.find(column);
        return it == cells.end() ? nullptr : &it->second;
    }
};
using CSVRows = CSVTable<CSVRow>;

class CSVLoader {
public:
    // The rows of "Config/<fileName>"; nullopt when the asset does not exist.
    static std::optional<CSVRows> LoadCSV(std::string_view fileName);
    // The same from a text already in hand; `tableName` is used in messages.
    static CSVRows ParseCSV(std::string_view tableName, std::string_view text);

    // Every row turned into a T; empty when the asset is missing or the table is malformed.
    template <DescribedRecord T>
    static CSVTable<T> LoadCSVData(std::string_view fileName) {
        auto rows = LoadCSV(fileName);
        return rows ? RowsToRecords<T>(fileName, *rows) : CSVTable<T>{};
    }

    template <DescribedRecord T>
    static CSVTable<T> RowsToRecords(std::string_view tableName, const CSVRows& rows) {
        CSVTable<T> table;
        for (const auto& [key, cells] : rows) {
            const CSVRow& row = cells;  // a structured binding cannot be captured by clang 14
            T record{};
            bool ok = true;
            ForEachField<T>([&](const auto& field) {
                if (ok) ok = FillField(tableName, row, field.name, record.*(field.member));
            });
            if (!ok) return {};
            table.Add(key, std::move(record));
        }
        return table;
    }

private:
    // Stores the cell of column `name` into `value`; false (after logging) when it does not
    // parse. A missing column is reported and keeps the default.
    template <class Value>
    static bool FillField(std::string_view tableName, const CSVRow& row, std::string_view name,
                          Value& value) {
        static_assert(std::is_same_v<Value, std::string> || std::is_same_v<Value, int32_t> ||
                          std::is_same_v<Value, float>,
                      "config fields are text, int32_t or float");
        const std::string* cell = row.Cell(name);
        if (!cell) {
            ReportMissingColumn(name);
            return true;
        }
        if (cell->empty()) return true;
        if constexpr (std::is_same_v<Value, std::string>) {
            value = *cell;
            return true;
        } else if constexpr (std::is_same_v<Value, int32_t>) {
            if (ParseInt32(*cell, value)) return true;
            ReportBadNumber(tableName, row.lineNumber, name, *cell, "an integer");
            return false;
        } else {
            if (ParseFloat(*cell, value)) return true;
            ReportBadNumber(tableName, row.lineNumber, name, *cell, "a number");
            return false;
        }
    }

    static void ReportMissingColumn(std::string_view field);
    static void ReportBadNumber(std::string_view tableName, int lineNumber, std::string_view field,
                                std::string_view cell, std::string_view expected);
};

}  // namespace spinhole
