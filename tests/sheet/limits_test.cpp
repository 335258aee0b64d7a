#include "sheet/csv.h"
#include "sheet/file_error.h"
#include "sheet/limits.h"
#include "sheet/sheet.h"
#include "sheet/sheet_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using sheet::ReadErrorKind;

// A sheet file with the columns the limits concern.
std::string sheetJson(const std::string& rows, const std::string& more = "")
{
    return R"({"format": "pipecalc-sheet", "version": 1, "columns": ["label", "flow", "diameter", "material"])" +
        more + R"(, "rows": [)" + rows + "]}";
}

std::string jsonRows(std::size_t count, const std::string& row)
{
    std::string rows;
    rows.reserve(count * (row.size() + 1));
    for (std::size_t i = 0; i < count; ++i)
        rows += (i ? "," : "") + row;
    return rows;
}

std::string csvRows(std::size_t count, const std::string& line)
{
    std::string csv = "编号,流量(kg/h),管径(m),管材\r\n";
    csv.reserve(csv.size() + count * (line.size() + 2));
    for (std::size_t i = 0; i < count; ++i)
        csv += line + "\r\n";
    return csv;
}

// The header's example of rowTextBytes.
TEST(SheetLimits, RowTextBytesCountsLabelInputsAndMaterial)
{
    sheet::Row row;
    row.label = "1";
    row.inputs.flow = "1000";
    row.material = "steel-form";
    EXPECT_EQ(sheet::rowTextBytes(row), 44u);
    row.outcome.shown.line = "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"; // the sheet's, not typed
    row.recordedLine = row.outcome.shown.line;
    EXPECT_EQ(sheet::rowTextBytes(row), 44u);
    row.inputs.runCount = "单"; // three bytes, as "双"
    EXPECT_EQ(sheet::rowTextBytes(row), 44u);
    EXPECT_EQ(sheet::headTextBytes("indoor", {"住宅楼", "", "张", "", "2026-12-13"}), 6u + 9 + 3 + 10);
}

// A run on the laminar path, which calculates at once: a hundred thousand of them
// take little time.
constexpr const char* kQuickJsonRow = "[\"a\", \"10\", \"0.068\"]";
constexpr const char* kQuickCsvLine = "a,10,0.068";

sheet::Row quickRow()
{
    sheet::Row row;
    row.label = "a";
    row.inputs.flow = "10";
    row.inputs.diameter = "0.068";
    return row;
}

// Exactly kMaxRows rows are read, by each reader; one more is refused.
TEST(SheetLimits, ReadersTakeExactlyTheRowLimit)
{
    const struct {
        const char* name;
        std::size_t rows;
        bool json;
    } cases[] = {
        {"json-at-the-limit", sheet::kMaxRows, true},
        {"json-one-over", sheet::kMaxRows + 1, true},
        {"csv-at-the-limit", sheet::kMaxRows, false},
        {"csv-one-over", sheet::kMaxRows + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sheet::ReadResult read = c.json
            ? sheet::parseSheetJson(sheetJson(jsonRows(c.rows, kQuickJsonRow)), "in")
            : sheet::parseCsv(csvRows(c.rows, kQuickCsvLine), "in");
        if (c.rows <= sheet::kMaxRows) {
            ASSERT_TRUE(read) << read.error().messageEn();
            EXPECT_EQ(read.sheet().size(), c.rows);
            EXPECT_TRUE(read.sheet().rows().back().outcome.calculates());
            EXPECT_TRUE(read.sheet().canAddRows(0));
            EXPECT_FALSE(read.sheet().canAddRows(1));
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().kind, ReadErrorKind::TooManyRows);
            EXPECT_EQ(read.error().number, c.rows);
        }
    }
}

// The question an edit asks before it adds rows, at the limit and around it.
TEST(SheetLimits, AddingRowsStopsAtTheRowLimit)
{
    const sheet::Sheet empty;
    EXPECT_TRUE(empty.canAddRows(sheet::kMaxRows));
    EXPECT_FALSE(empty.canAddRows(sheet::kMaxRows + 1));
    EXPECT_FALSE(empty.canAddRows(SIZE_MAX));

    // One row short of the limit (a sheet at the limit is the one read above).
    const sheet::Sheet s("indoor", std::vector<sheet::Row>(sheet::kMaxRows - 1, quickRow()));
    EXPECT_TRUE(s.canAddRows(1));
    EXPECT_FALSE(s.canAddRows(2));
}

// A row's texts at the limit are read; a byte more is refused, naming the row and its
// bytes, by each reader.
TEST(SheetLimits, ReadersRefuseARowOverTheTextLimit)
{
    // The inputs of a new row with this flow and diameter; the label takes the rest.
    const std::size_t inputs = [] {
        sheet::Row row;
        row.inputs.flow = "1000";
        row.inputs.diameter = "0.068";
        return sheet::rowTextBytes(row);
    }();
    const std::string atLimit(sheet::kMaxRowTextBytes - inputs, 'x');
    const std::string overLimit = atLimit + "y";
    const std::string good = "[\"ok\", \"1000\", \"0.068\"]";
    const struct {
        const char* name;
        std::string bytes;
        bool json;
        std::size_t row;
    } cases[] = {
        {"json-at-the-limit", sheetJson(good + ",[\"" + atLimit + "\", \"1000\", \"0.068\"]"), true, 0},
        {"json-over-the-limit", sheetJson(good + ",[\"" + overLimit + "\", \"1000\", \"0.068\"]"), true, 2},
        {"json-named-row-over",
            sheetJson("{\"label\": \"" + overLimit + "\", \"flow\": \"1000\", \"diameter\": \"0.068\"}"),
            true, 1},
        {"json-over-by-the-material", sheetJson("[\"" + atLimit + "\", \"1000\", \"0.068\", \"m\"]"), true,
            1},
        {"csv-at-the-limit", csvRows(1, atLimit + ",1000,0.068"), false, 0},
        {"csv-over-the-limit", csvRows(1, "ok,1000,0.068\r\n" + overLimit + ",1000,0.068"), false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sheet::ReadResult read =
            c.json ? sheet::parseSheetJson(c.bytes, "plan") : sheet::parseCsv(c.bytes, "plan");
        if (c.row == 0) {
            ASSERT_TRUE(read) << read.error().messageEn();
            EXPECT_EQ(sheet::rowTextBytes(read.sheet().rows().back()), sheet::kMaxRowTextBytes);
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, ReadErrorKind::RowTooLong);
        EXPECT_EQ(read.error().row, c.row);
        EXPECT_EQ(read.error().number, sheet::kMaxRowTextBytes + 1);
        EXPECT_EQ(read.error().messageEn(),
            "plan: row " + std::to_string(c.row) + ": the texts take 1025 bytes; a row holds at most 1024");
        EXPECT_EQ(read.error().messageZh(),
            "文件“plan”中第 " + std::to_string(c.row) +
                " 行的编号、各项输入和管材共 1025 字节，每行最多 1024 字节。");
    }
}

TEST(SheetLimits, SheetFileRefusesAHeadOverItsLimit)
{
    // "indoor" takes 6 bytes; the project's name the rest.
    const std::string atLimit(sheet::kMaxHeadTextBytes - 6, 'p');
    const auto head = [](const std::string& project) {
        return R"(, "profile": "indoor", "report": {"project": ")" + project + "\"}";
    };
    const sheet::ReadResult fits = sheet::parseSheetJson(sheetJson("", head(atLimit)), "plan");
    ASSERT_TRUE(fits) << fits.error().messageEn();
    EXPECT_EQ(fits.sheet().reportInfo().project, atLimit);

    const sheet::ReadResult over = sheet::parseSheetJson(sheetJson("", head(atLimit + "q")), "plan");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().kind, ReadErrorKind::HeadTooLong);
    EXPECT_EQ(over.error().number, sheet::kMaxHeadTextBytes + 1);
    EXPECT_EQ(over.error().messageEn(),
        "plan: the profile and the report's title block take 1025 bytes; at most 1024");
    EXPECT_EQ(
        over.error().messageZh(), "文件“plan”中的限值方案名称与计算书信息共 1025 字节，最多 1024 字节。");
}

// The texts of a row at the limit, spread over its cells: `fill` repeated; the inputs
// are numbers where `calculates`, so that the row shows a result line too.
sheet::Row rowAtTheLimit(char fill, bool calculates, std::string material = {})
{
    sheet::Row row;
    if (calculates) {
        // A huge flow in the smallest pipe: every figure of the line in exponent form.
        row.inputs.flow = "1e14";
        row.inputs.diameter = "0.01575";
        row.inputs.length = "1e10";
        row.inputs.coefficient = "1e5";
    } else {
        for (std::string* text : {&row.inputs.supplyTemperature, &row.inputs.returnTemperature,
                 &row.inputs.load, &row.inputs.flow, &row.inputs.diameter, &row.inputs.density,
                 &row.inputs.roughness, &row.inputs.length, &row.inputs.coefficient, &row.inputs.runCount})
            *text = std::string(80, fill);
    }
    row.material = std::move(material);
    row.label = std::string(sheet::kMaxRowTextBytes - sheet::rowTextBytes(row), fill);
    return row;
}

// The file size limit follows from the row and head limits: what the writers write for
// a row at the limit, whatever its bytes, is within kMaxRowFileBytes; everything else
// within kMaxHeadFileBytes, so that kMaxRows such rows stay within kMaxFileBytes. A
// few such rows are written and read back whole.
TEST(SheetLimits, WorstRowsAndHeadStayWithinTheFileLimit)
{
    const struct {
        const char* name;
        sheet::Row row;
    } rows[] = {
        {"control-characters-escaped-to-six-bytes", rowAtTheLimit('\x01', false)},
        {"control-characters-with-a-result-line", rowAtTheLimit('\x1f', true)},
        {"quotes-doubled-in-csv-and-material-in-the-status",
            rowAtTheLimit('"', false, std::string(200, '"'))},
        {"backslashes", rowAtTheLimit('\\', true)},
        {"bytes-that-are-not-utf8", rowAtTheLimit('\xff', false)},
    };
    sheet::Sheet head("indoor");
    // The head at its limit, and the longest numbers a double writes.
    head.setProfileId(std::string(sheet::kMaxHeadTextBytes - 4 * 100, '\x02'));
    head.setReportInfo({std::string(100, '\x03'), std::string(100, '"'), std::string(100, '\\'),
        std::string(50, '\x04'), std::string(50, '\x05')});
    ASSERT_EQ(sheet::headTextBytes(head.profileId(), head.reportInfo()), sheet::kMaxHeadTextBytes);
    head.setCustomLimits(sheet::CustomLimits{-2.2250738585072014e-308, -1.7976931348623157e+308,
        -2.2250738585072014e-308, -1.7976931348623157e+308});

    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(sheet::rowTextBytes(r.row), sheet::kMaxRowTextBytes);
        sheet::Sheet once = head, twice = head;
        once.appendRow(r.row);
        twice.appendRow(r.row);
        twice.appendRow(r.row);
        if (r.row.inputs.diameter == "0.01575") {
            ASSERT_TRUE(once.row(0).outcome.calculates()) << once.row(0).outcome.statusEn;
            EXPECT_GT(once.row(0).outcome.shown.line.size(), 60u);
        }
        for (const auto write : {&sheet::writeSheetJson, &sheet::writeCsv}) {
            const std::size_t rowBytes = write(twice).size() - write(once).size();
            EXPECT_LE(rowBytes, sheet::kMaxRowFileBytes);
            EXPECT_LE(write(once).size() - rowBytes, sheet::kMaxHeadFileBytes);
        }
    }
    EXPECT_EQ(sheet::kMaxFileBytes,
        sheet::kMaxHeadFileBytes + std::uintmax_t(sheet::kMaxRows) * sheet::kMaxRowFileBytes);

    // Read back: the texts as written (the bytes that are not UTF-8 have become U+FFFD
    // in the file, so that row is left out here).
    sheet::Sheet few = head;
    for (std::size_t i = 0; i + 1 < std::size(rows); ++i)
        few.appendRow(rows[i].row);
    const std::string json = sheet::writeSheetJson(few);
    EXPECT_LE(json.size(), sheet::kMaxHeadFileBytes + few.size() * sheet::kMaxRowFileBytes);
    const sheet::ReadResult read = sheet::parseSheetJson(json, "few");
    ASSERT_TRUE(read) << read.error().messageEn();
    EXPECT_EQ(read.sheet().reportInfo(), few.reportInfo());
    EXPECT_EQ(read.sheet().profileId(), few.profileId());
    ASSERT_EQ(read.sheet().size(), few.size());
    for (std::size_t i = 0; i < few.size(); ++i) {
        EXPECT_EQ(read.sheet().row(i).label, few.row(i).label);
        EXPECT_EQ(read.sheet().row(i).inputs, few.row(i).inputs);
        EXPECT_EQ(read.sheet().row(i).material, few.row(i).material);
    }
    const sheet::ReadResult csv = sheet::parseCsv(sheet::writeCsv(few), "few.csv");
    ASSERT_TRUE(csv) << csv.error().messageEn();
    ASSERT_EQ(csv.sheet().size(), few.size());
    for (std::size_t i = 0; i < few.size(); ++i) {
        EXPECT_EQ(csv.sheet().row(i).label, few.row(i).label);
        EXPECT_EQ(csv.sheet().row(i).inputs, few.row(i).inputs);
    }
}

} // namespace
