// libFuzzer target: any text as a config table. Parsing never crashes, every record type
// fills from the rows without crashing, and the rows written back as a table parse to the
// same rows and records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/foundation/config_records.h"
#include "game/foundation/csv_loader.h"
#include "game/foundation/json_record.h"

namespace spinhole {
namespace {

// The rows as a table again: an unnamed key column, then every named column in name order,
// after the two lines a table skips.
std::string WriteTable(const CSVRows& rows) {
    std::string names;
    if (rows.size() > 0)
        for (const auto& [name, cell] : rows.begin()->second.cells) names += "," + name;
    std::string text = (names.empty() ? std::string(",") : names) + "\n-\n-\n";
    for (const auto& entry : rows) {
        text += entry.first;
        if (entry.second.cells.empty()) text += ",";
        for (const auto& [name, cell] : entry.second.cells) text += "," + cell;
        text += "\n";
    }
    return text;
}

bool SameRows(const CSVRows& a, const CSVRows& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || ia->second.cells != ib->second.cells) return false;
    return true;
}

template <class T>
std::string RecordsText(const CSVRows& rows) {
    std::string text;
    for (const auto& entry : CSVLoader::RowsToRecords<T>("Fuzz", rows))
        text += entry.first + "=" +
                json_record::RecordToJson(entry.second)
                    .dump(-1, ' ', false, Json::error_handler_t::replace) +
                "\n";
    return text;
}

template <class T>
void CheckRecords(const CSVRows& first, const CSVRows& again) {
    if (RecordsText<T>(first) != RecordsText<T>(again)) std::abort();
}

}  // namespace
}  // namespace spinhole

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace spinhole;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Every row has a cell for every named column (short lines get empty ones), so the rows
    // can be written back as one table.
    const CSVRows rows = CSVLoader::ParseCSV("BallConfig", text);
    const CSVRows again = CSVLoader::ParseCSV("BallConfig", WriteTable(rows));
    if (rows.size() > 0 && !SameRows(rows, again)) std::abort();
    CheckRecords<TBallConfig>(rows, again);
    CheckRecords<TShopConfig>(rows, again);
    CheckRecords<TGuideConfig>(rows, again);
    return 0;
}
