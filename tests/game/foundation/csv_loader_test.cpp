/*
 * Tests the way from CSV text to typed config records. ParseCSV cuts the text into rows found by
 * their id, taking the first line that is not empty as header, skipping the next two and reading
 * data from there. RowsToRecords then fills the fields of a record by column name, and the number
 * parsers under it are tested by themselves at the end. Problems show up in the log and as an
 * empty table, so the tests compare the log lines as well as the rows.
 */
#include "game/foundation/csv_loader.h"

#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/foundation/config_records.h"

namespace spinhole {
namespace {

using Line = eng::TestLogSink::Line;
constexpr auto kWarning = eng::LogLevel::Warning;
constexpr auto kError = eng::LogLevel::Error;

// Lists the keys in the order in which the rows are stored, so comparing them checks the order of
// the lines too.
std::vector<std::string> Keys(const CSVRows& rows) {
    std::vector<std::string> keys;
    for (const auto& [key, row] : rows) keys.push_back(key);
    return keys;
}

// One text with the keys it should yield, in order, and the exact log it should leave; an empty
// log means that nothing may be reported.
struct CutCase {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
    std::vector<Line> log;
};

// Header, two skipped lines, then data; the cases vary the cutting rules.
TEST(CSVLoaderTest, CuttingHeaderAndSkippedLines) {
    const std::string head = "id,name\nskip,1\nskip,2\n";
    const CutCase cases[] = {
        {"one data line", head + "a,x", {"a"}, {}},
        {"no data line", head, {}, {}},
        {"fewer than four lines", "id,name\na,x\nb,y", {}, {}},
        {"blank lines and CR LF",
         "\r\n\r\nid,name\r\n\r\nskip,1\r\nskip,2\r\n\r\na,x\r\nb,y\r\n\r\n",
         {"a", "b"},
         {}},
        {"lone CR line ends", "id,name\rskip\rskip\ra,x\rb,y", {"a", "b"}, {}},
        {"space and comma lines count", "id,name\n \n,\na,x\n,\n", {"a", ""}, {}},
        {"byte-order mark before the header", "\xEF\xBB\xBF" + head + "a,x", {"a"}, {}},
        {"duplicate key: first wins, one warning",
         head + "a,x\nb,y\na,z\na,w",
         {"a", "b"},
         {{kWarning, "存在表格 id 相同情况, tableName: T"},
          {kWarning, "存在表格 id 相同情况, tableName: T"}}},
        {"line longer than the header empties the table",
         head + "a,x\n\nb,y,extra\nc,z",
         {},
         {{kError,
           "config table T, line 6: 3 cells but the header has 2; the table is left empty"}}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink for each case, so that messages of an earlier one cannot be taken for its
        // own.
        eng::TestLogSink log;
        const CSVRows rows = CSVLoader::ParseCSV("T", c.text);
        EXPECT_EQ(Keys(rows), c.keys);
        EXPECT_EQ(log.lines(), c.log);
    }
}

// A table the game needs that is there but has no data line is an error naming it; other
// tables may be empty.
TEST(CSVLoaderTest, RequiredTableWithoutRowsIsAnErrorNamingIt) {
    const std::string head = "id,name\nskip,1\nskip,2\n";
    // An empty text, a header alone and a header with the skipped lines are treated alike: no rows
    // and one error. The last entry uses the same text as a failing one under a name the game does
    // not require, and stays silent.
    const struct {
        const char* table;
        std::string text;
        size_t rows;
        bool error;
    } cases[] = {
        {"BallConfig", "", 0, true},    {"BallConfig", "id,score\n", 0, true},
        {"BallConfig", head, 0, true},  {"ShopConfig", head + "\r\n\r\n", 0, true},
        {"GuideConfig", head, 0, true}, {"BallConfig", head + "a,x", 1, false},
        {"OtherTable", head, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.text);
        eng::TestLogSink log;
        EXPECT_EQ(CSVLoader::ParseCSV(c.table, c.text).size(), c.rows);
        if (c.error)
            EXPECT_EQ(log.lines(),
                      (std::vector<Line>{{kError, "config table " + std::string(c.table) +
                                                      " has no data lines; the game "
                                                      "needs its rows"}}));
        else
            EXPECT_TRUE(log.lines().empty());
    }
}

// The header has five columns, but a row keeps three cells: the unnamed column is dropped and the
// two named "b" share one.
TEST(CSVLoaderTest, CellsFollowTheHeaderColumns) {
    // Column 3 has no name; "b" appears twice (the later wins); cells are not trimmed.
    const CSVRows rows = CSVLoader::ParseCSV("T",
                                             "id,b,,b,c\n-\n-\n"
                                             "k1,first, ignored ,second, spaced\n"
                                             "k2,only\n");
    // Must stop the test on failure, as the rows found below are dereferenced.
    ASSERT_EQ(rows.size(), 2u);
    const CSVRow& full = *rows.Find("k1");
    EXPECT_EQ(full.cells.size(), 3u);  // id, b, c
    EXPECT_EQ(*full.Cell("b"), "second");
    EXPECT_EQ(*full.Cell("c"), " spaced");
    EXPECT_EQ(full.Cell(""), nullptr);
    // Line numbers start at 1 and include the header and the two skipped lines.
    EXPECT_EQ(full.lineNumber, 4);

    // A short line lacks the last cells: its columns are there, empty.
    const CSVRow& shortRow = *rows.Find("k2");
    // The later "b" wins only if the line reaches that far. "k2,only" ends after the first one, so
    // the missing later cell must not replace "only" with an empty text.
    EXPECT_EQ(*shortRow.Cell("b"), "only");
    EXPECT_EQ(*shortRow.Cell("c"), "");
}

// The numbers in the ball row all differ, so a field filled from a neighbouring column would be
// noticed. A new field in a record type needs a column and a check here.
TEST(CSVLoaderTest, FillsEveryFieldOfEachRecordTypeByColumnName) {
    eng::TestLogSink log;
    const auto balls = CSVLoader::RowsToRecords<TBallConfig>(
        "BallConfig",
        CSVLoader::ParseCSV("BallConfig",
                            "id,itemtype,prefab_name,description,movableMin,movableMax,"
                            "rotatableMin,rotatableMax,rangeMin,rangeMax,duration,level_limits,"
                            "level_limits_end,score,weight,scale_min,scale_max\n-\n-\n"
                            "score_01,score,ScoreBall,a ball,1.5,2.5,-30,30,10,40,3,2,9,"
                            "100,0.25,0.8,1.2\n"));
    ASSERT_EQ(balls.size(), 1u);
    const TBallConfig& b = *balls.Find("score_01");
    EXPECT_EQ(b.id, "score_01");
    EXPECT_EQ(b.itemtype, "score");
    EXPECT_EQ(b.prefab_name, "ScoreBall");
    EXPECT_EQ(b.description, "a ball");
    EXPECT_FLOAT_EQ(b.movableMin, 1.5f);
    EXPECT_FLOAT_EQ(b.movableMax, 2.5f);
    EXPECT_FLOAT_EQ(b.rotatableMin, -30);
    EXPECT_FLOAT_EQ(b.rotatableMax, 30);
    EXPECT_FLOAT_EQ(b.rangeMin, 10);
    EXPECT_FLOAT_EQ(b.rangeMax, 40);
    EXPECT_EQ(b.duration, 3);
    EXPECT_EQ(b.level_limits, 2);
    EXPECT_EQ(b.level_limits_end, 9);
    EXPECT_EQ(b.score, 100);
    EXPECT_FLOAT_EQ(b.weight, 0.25f);
    EXPECT_FLOAT_EQ(b.scale_min, 0.8f);
    EXPECT_FLOAT_EQ(b.scale_max, 1.2f);

    const auto skins = CSVLoader::RowsToRecords<TShopConfig>(
        "ShopConfig", CSVLoader::ParseCSV("ShopConfig",
                                          "id,name,materialName,trailPrefab,imgPath,unlockType,"
                                          "unlockParam,watchAdTimeUnlock,frameColor,"
                                          "selectImgColor\n-\n-\n1,默认,Mat1,Trail1,icon1,1,500,3,"
                                          "FFAA00,00FF00\n"));
    ASSERT_EQ(skins.size(), 1u);
    const TShopConfig& s = *skins.Find("1");
    EXPECT_EQ(s.name, "默认");
    EXPECT_EQ(s.materialName, "Mat1");
    EXPECT_EQ(s.trailPrefab, "Trail1");
    EXPECT_EQ(s.imgPath, "icon1");
    EXPECT_EQ(s.unlockType, 1);
    EXPECT_EQ(s.unlockParam, 500);
    EXPECT_EQ(s.watchAdTimeUnlock, 3);
    // Colours stay text in the record; they are not turned into numbers at this stage.
    EXPECT_EQ(s.frameColor, "FFAA00");
    EXPECT_EQ(s.selectImgColor, "00FF00");

    const auto guides = CSVLoader::RowsToRecords<TGuideConfig>(
        "GuideConfig",
        CSVLoader::ParseCSV("GuideConfig", "id,desc,itemId,itemDesc\n-\n-\n2,按住屏幕,b,看这里\n"));
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_EQ(guides.Find("2")->desc, "按住屏幕");
    EXPECT_EQ(guides.Find("2")->itemId, "b");
    EXPECT_EQ(guides.Find("2")->itemDesc, "看这里");
    // The three tables supply a column for each field, so not even a warning about a missing one
    // may appear.
    EXPECT_TRUE(log.lines().empty());
}

// A column missing from the header is reported, while a cell missing from a line, or left empty,
// is not. In each case the field keeps its default.
TEST(CSVLoaderTest, MissingColumnsAndEmptyCellsKeepDefaults) {
    eng::TestLogSink log;
    // No itemId or itemDesc column at all; the second line is short and the third has an
    // empty desc cell.
    const auto guides = CSVLoader::RowsToRecords<TGuideConfig>(
        "GuideConfig", CSVLoader::ParseCSV("GuideConfig", "id,desc\n-\n-\n1,hello\n2\n3,\n"));
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(guides.Find("1")->desc, "hello");
    EXPECT_EQ(guides.Find("2")->desc, "");
    EXPECT_EQ(guides.Find("3")->desc, "");
    EXPECT_EQ(guides.Find("3")->itemId, "");
    // Reported once per data line and missing field, never for the short line's desc.
    std::vector<Line> expected;
    for (int i = 0; i < 3; ++i) {
        // The field name follows the message text without a space, which gives "keyitemId"; the
        // comparison needs it exactly so.
        expected.push_back({kWarning, "配置表中未找到对应的的 keyitemId"});
        expected.push_back({kWarning, "配置表中未找到对应的的 keyitemDesc"});
    }
    EXPECT_EQ(log.lines(), expected);

    const auto skins = CSVLoader::RowsToRecords<TShopConfig>(
        "ShopConfig", CSVLoader::ParseCSV("ShopConfig", "id,unlockType,name\n-\n-\n7,,\n"));
    // An empty cell in a number column leaves 0 and does not count as a number that fails to
    // parse, which would have emptied the table.
    EXPECT_EQ(skins.Find("7")->unlockType, 0);
    EXPECT_EQ(skins.Find("7")->name, "");
}

TEST(CSVLoaderTest, NumberThatDoesNotParseEmptiesTheTable) {
    eng::TestLogSink log;
    const auto skins = CSVLoader::RowsToRecords<TShopConfig>(
        "ShopConfig",
        CSVLoader::ParseCSV("ShopConfig", "id,unlockType\n-\n-\n1,2\n\n2,1.5\n3,4\n"));
    EXPECT_TRUE(skins.empty());
    // Only errors are counted, because the columns left out of this short header may add warnings
    // of their own.
    ASSERT_EQ(log.Count(kError), 1);
    EXPECT_TRUE(
        log.Contains(kError,
                     "config table ShopConfig, line 6: unlockType \"1.5\" is not an integer; "
                     "the table is left empty"));
}

// Reads numbers the same way whatever the regional settings say the decimal mark is.
struct CommaDecimal : std::numpunct<char> {
    // Makes the comma the decimal mark for standard streams that use this locale.
    char do_decimal_point() const override { return ','; }
};

// The number parsers must ignore the global locale. With a comma set as decimal mark, "1.5" still
// has to be read and "1,5" refused; a parser built on a plain stream would do the opposite.
TEST(CSVLoaderTest, NumbersUseOneFixedNotation) {
    // The locale takes ownership of the new facet, so nothing here deletes it. The previous locale
    // is kept to be put back at the end.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    struct Case {
        const char* text;
        bool intOk;
        int32_t intValue;
        bool floatOk;
        float floatValue;
    };
    // Spaces around a number and a single leading sign are accepted, whereas trailing letters,
    // double signs, hexadecimal, "inf" and "nan" are not. 2147483648 is one more than an int32_t
    // can hold, so it fails as an integer but is valid as a float. "1e2" is a number just for the
    // float parser.
    const Case cases[] = {
        {"42", true, 42, true, 42},    {"-7", true, -7, true, -7},
        {"+3", true, 3, true, 3},      {" 5 ", true, 5, true, 5},
        {"1.5", false, 0, true, 1.5f}, {"1,5", false, 0, false, 0},
        {"1e2", false, 0, true, 100},  {"2147483648", false, 0, true, 2147483648.0f},
        {"abc", false, 0, false, 0},   {"5x", false, 0, false, 0},
        {"inf", false, 0, false, 0},   {"nan", false, 0, false, 0},
        {"", false, 0, false, 0},      {"--1", false, 0, false, 0},
        {"+-1", false, 0, false, 0},   {"0x10", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -99, so a parser that reports success without writing its result is
        // caught.
        int32_t i = -99;
        float f = -99;
        EXPECT_EQ(ParseInt32(c.text, i), c.intOk);
        EXPECT_EQ(ParseFloat(c.text, f), c.floatOk);
        // Values are compared after a success only; what a failed parse leaves in the variable is
        // not laid down by this test.
        if (c.intOk) {
            EXPECT_EQ(i, c.intValue);
        }
        if (c.floatOk) {
            EXPECT_FLOAT_EQ(f, c.floatValue);
        }
    }
    // The global locale belongs to the whole process, so it must be restored for the tests that
    // follow. The checks above do not end the test when they fail, so this line is still reached.
    std::locale::global(previous);
}

}  // namespace
}  // namespace spinhole
