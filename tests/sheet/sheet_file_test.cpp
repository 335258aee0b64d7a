/*
 * Tests the sheet file from both ends. writeSheetJson and parseSheetJson are checked for round
 * trips, for the exact text written, for tolerance of unknown or misordered content, and for each
 * refusal with its kind, row, field and number. readSheetFile, saveSheetFile and readFileBytes
 * cover the file system. Most tests walk a table under SCOPED_TRACE, so a failure names its case.
 * A ReadResult is true on success, and sheet() or error() then gives what was read or why not.
 */
#include "sheet/file_io.h"
#include "sheet/sheet_file.h"
#include "tests/sheet/sample_sheet.h"
#include "tests/sheet/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using sheet::ReadErrorKind;

// A sheet file with the columns most tests need.
std::string sheetJson(const std::string& rows, const std::string& more = "")
{
    // `more` is spliced in after the columns and before the rows, so it must begin with a comma.
    // With empty rows and no `more` the text is 116 bytes, which the byte offsets in the refusal
    // table build on.
    return R"({"format": "pipecalc-sheet", "version": 1, "columns": ["label", "flow", "diameter", "length", "result"])" +
        more + R"(, "rows": [)" + rows + "]}";
}

// Binary mode writes the bytes unchanged. The stream is a temporary, so it is flushed and closed
// before the next statement reads the file.
void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Compares what a file carries for each row: label, inputs, shown result and material. Upstream
// and terminal drop are compared by the tests that need them.
void expectSameRows(const sheet::Sheet& read, const sheet::Sheet& written)
{
    // Returns from the helper if the sizes differ, so row(i) is never asked for past the end of
    // either sheet.
    ASSERT_EQ(read.size(), written.size());
    EXPECT_EQ(read.profileId(), written.profileId());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Counted from 1, like the row numbers in the reader's error messages.
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(read.row(i).label, written.row(i).label);
        EXPECT_EQ(read.row(i).inputs, written.row(i).inputs);
        EXPECT_EQ(read.row(i).outcome.shown, written.row(i).outcome.shown);
        EXPECT_EQ(read.row(i).material, written.row(i).material);
    }
}

TEST(SheetFile, RoundTripKeepsEveryTextAsTyped)
{
    sheet_test::TempDir dir;
    const sheet::Sheet written = sheet_test::sampleSheet();
    // A name with Chinese characters and a space, so both saving and reading have to pass a
    // non-ASCII path through.
    const auto path = dir / "计算表 1.pipecalc";
    // saveSheetFile returns an optional WriteError; an empty one means the save went through.
    ASSERT_FALSE(sheet::saveSheetFile(written, path));

    const sheet::ReadResult read = sheet::readSheetFile(path);
    ASSERT_TRUE(read) << read.error().messageEn();
    expectSameRows(read.sheet(), written);
    // On reading, each row's stored result line is compared with the recalculated one; a sheet
    // saved unchanged has no row that differs.
    EXPECT_EQ(read.sheet().changedRows(), 0u);
    for (const sheet::Row& row : read.sheet().rows())
        EXPECT_EQ(row.recordedLine, row.outcome.shown.line);
    // Saving what was read gives the same file.
    EXPECT_EQ(sheet::writeSheetJson(read.sheet()), sheet::writeSheetJson(written));
}

// The custom profile travels with the sheet: its values are written, read back and
// judge the rows when the sheet's profile is the custom one; values that make no
// profile are dropped, so the sheet names a profile nobody knows.
TEST(SheetFile, KeepsTheCustomProfileWithItsValues)
{
    // Limits low enough that the run below, which shows about 0.08 m/s and 1.4 Pa/m in the written
    // line of another test, is flagged.
    const sheet::CustomLimits strict{0.01, 0.01, 0.1, 0};
    sheet::Sheet written(std::string(sheet::kCustomProfileId));
    sheet::Row row;
    row.inputs.flow = "1000";
    row.inputs.diameter = "0.068";
    row.inputs.length = "10";
    written.appendRow(row);
    // The sheet names the custom profile but holds no values yet, and the row gets no status.
    // setCustomLimits then judges the row again at once.
    EXPECT_EQ(written.row(0).outcome.statusZh, "");
    written.setCustomLimits(strict);
    const std::string statusStrict = written.row(0).outcome.statusZh;
    EXPECT_NE(statusStrict, "");

    const sheet::ReadResult read = sheet::parseSheetJson(sheet::writeSheetJson(written), "custom.pipecalc");
    ASSERT_TRUE(read) << read.error().messageEn();
    ASSERT_TRUE(read.sheet().customLimits());
    EXPECT_EQ(*read.sheet().customLimits(), strict);
    EXPECT_EQ(read.sheet().row(0).outcome.statusZh, statusStrict);
    // The second write matching the first byte for byte shows that the limits are written back as
    // they were read.
    EXPECT_EQ(sheet::writeSheetJson(read.sheet()), sheet::writeSheetJson(written));

    // Generous values judge the same run otherwise: the values, not the id, decide.
    sheet::Sheet generous = read.sheet();
    generous.setCustomLimits(sheet::CustomLimits{5, 5, 1000, 0});
    EXPECT_NE(generous.row(0).outcome.statusZh, statusStrict);

    const struct {
        const char* name;
        const char* custom;
    } dropped[] = {
        {"zero-velocity", R"({"maxVelocityUpToDn50": 0, "maxVelocityAbove": 1, "maxSpecificLoss": 1})"},
        {"negative-loss", R"({"maxVelocityUpToDn50": 1, "maxVelocityAbove": 1, "maxSpecificLoss": -1})"},
        {"missing-loss", R"({"maxVelocityUpToDn50": 1, "maxVelocityAbove": 1})"}};
    // Each case names the custom profile, but its values cannot make one: a zero velocity, a
    // negative loss or a missing key. The file is still read, and only the values are dropped.
    for (const auto& d : dropped) {
        SCOPED_TRACE(d.name);
        const sheet::ReadResult r =
            sheet::parseSheetJson(sheetJson(R"(["1", "1000", "0.068", "10"])",
                                      std::string(R"(, "profile": "custom", "customProfile": )") + d.custom),
                "x");
        ASSERT_TRUE(r) << r.error().messageEn();
        EXPECT_FALSE(r.sheet().customLimits());
        // With no values to judge by, the row gets no status, as before the limits were set.
        EXPECT_EQ(r.sheet().row(0).outcome.statusZh, "");
    }
}

TEST(SheetFile, LabelsWithNulAndControlCharactersSurvive)
{
    sheet::Sheet written;
    sheet::Row row;
    // The length is given so that the NUL in the literal, and what follows it, stay in the label;
    // building from a plain C string would stop at the first NUL.
    row.label = std::string("nul\0bell\a\x1f end", 15);
    written.appendRow(row);
    const sheet::ReadResult read = sheet::parseSheetJson(sheet::writeSheetJson(written), "x.pipecalc");
    ASSERT_TRUE(read) << read.error().messageEn();
    EXPECT_EQ(read.sheet().row(0).label, row.label);
}

TEST(SheetFile, WritesOneRowALineWithTheResultsShown)
{
    sheet::Sheet s;
    sheet::Row row;
    row.label = "1";
    row.inputs.flow = "1000";
    row.inputs.diameter = "0.068";
    row.inputs.length = "100";
    s.appendRow(row);
    // The same Row is reused, so each row keeps the previous one's inputs unless they are changed.
    // Row 2 is row 1 with diameter 0 and copper. Row 3 is row 2 with diameter 0.053, no material,
    // upstream " 1" and terminal drop 10.
    row.label = "2";
    // A zero diameter gives no result, so row 2's result cell is written empty.
    row.inputs.diameter = "0";
    row.material = "copper";
    s.appendRow(row);
    row.label = "3";
    row.material = "";
    row.inputs.diameter = "0.053";
    // The leading blank is kept: the expected file shows " 1" as typed.
    row.upstream = " 1";
    row.terminalDrop = "10";
    s.appendRow(row);
    s.setCircuitSettings({12.5, 15});
    // The writer puts out version 2 with all fifteen columns. Inputs that were never set keep
    // RowInputs' defaults (95, 70, an empty load, 983.25, 0.0002, 1.5, 双), and these are written
    // like typed text.
    EXPECT_EQ(sheet::writeSheetJson(s), R"({
  "format": "pipecalc-sheet",
  "version": 2,
  "profile": "indoor",
  "circuit": {"sourceLoss": 12.5, "margin": 15},
  "columns": ["label", "supplyTemperature", "returnTemperature", "load", "flow", "diameter", "density", "roughness", "length", "coefficient", "runCount", "result", "material", "upstream", "terminalDrop"],
  "rows": [
    ["1", "95", "70", "", "1000", "0.068", "983.25", "0.0002", "100", "1.5", "双", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa", "", "", ""],
    ["2", "95", "70", "", "1000", "0", "983.25", "0.0002", "100", "1.5", "双", "", "copper", "", ""],
    ["3", "95", "70", "", "1000", "0.053", "983.25", "0.0002", "100", "1.5", "双", "V=0.13M/S   R=5.02Pa/M    P=1.51KPa", "", " 1", "10"]
  ]
}
)");
    // A new, empty sheet: rows is an empty list and the circuit shows a new sheet's settings, 0
    // and 10.
    EXPECT_EQ(sheet::writeSheetJson(sheet::Sheet("network-main")),
        "{\n  \"format\": \"pipecalc-sheet\",\n  \"version\": 2,\n  \"profile\": \"network-main\",\n"
        "  \"circuit\": {\"sourceLoss\": 0, \"margin\": 10},\n"
        "  \"columns\": [\"label\", \"supplyTemperature\", \"returnTemperature\", \"load\", \"flow\", "
        "\"diameter\", \"density\", \"roughness\", \"length\", \"coefficient\", \"runCount\", \"result\", "
        "\"material\", \"upstream\", \"terminalDrop\"],\n"
        "  \"rows\": []\n}\n");
}

TEST(SheetFile, FlagsRowsWhoseStoredResultsDiffer)
{
    // Five cases: a matching line, a line with a different loss, a stored line for a run that no
    // longer calculates, no result cell, and an empty result for a run that never calculated.
    const std::string rows = R"(["", "1000", "0.068", "100", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"],
        ["", "1000", "0.068", "100", "V=0.08M/S   R=1.4Pa/M    P=0.5KPa"],
        ["", "1000", "0", "100", "V=1M/S   R=1Pa/M    P=1KPa"],
        ["", "1000", "0.068", "100"],
        ["", "1000", "0", "100", ""])";
    const sheet::ReadResult read = sheet::parseSheetJson(sheetJson(rows), "x.pipecalc");
    ASSERT_TRUE(read) << read.error().messageEn();
    const sheet::Sheet& s = read.sheet();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_FALSE(s.row(0).changed());
    EXPECT_TRUE(s.row(1).changed());
    EXPECT_EQ(s.row(1).outcome.shown.runLoss, "0.42"); // the sheet shows the recalculated result
    EXPECT_TRUE(s.row(2).changed());                   // it no longer calculates
    EXPECT_FALSE(s.row(3).recordedLine);               // nothing stored, nothing to compare
    EXPECT_FALSE(s.row(3).changed());
    EXPECT_FALSE(s.row(4).changed()); // it did not calculate then either
    // Only rows 1 and 2 (counted from 0) differ; a missing line, or an empty one where nothing
    // calculates, counts as unchanged.
    EXPECT_EQ(s.changedRows(), 2u);
}

// The material is a column of its own: kept through a save, left out (a file of the
// first version) as steel-form, named or listed in any order.
TEST(SheetFile, KeepsEachRowsMaterial)
{
    const struct {
        const char* name;
        std::string json;
        const char* material;
        // The nominal size the outcome gives for the material and diameter; it is empty with no
        // material or with a series the sheet does not know.
        const char* nominal;
    } rows[] = {
        {"listed-column",
            R"({"format": "pipecalc-sheet", "version": 1,
                "columns": ["label", "flow", "diameter", "length", "result", "material"],
                "rows": [["a", "1000", "0.0232", "0", "", "ppr-s3.2"]]})",
            "ppr-s3.2", "dn32×4.4"},
        {"first-version-file", sheetJson(R"(["a", "1000", "0.0232", "0", ""])"), "", ""},
        {"named-cell",
            R"({"format": "pipecalc-sheet", "version": 1,
                "rows": [{"material": "pex-s5", "diameter": "0.0204", "flow": "300"}]})",
            "pex-s5", "dn25×2.3"},
        {"not-a-known-series",
            R"({"format": "pipecalc-sheet", "version": 1,
                "rows": [{"material": "pvc-u", "diameter": "0.0204", "flow": "300"}]})",
            "pvc-u", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const sheet::ReadResult read = sheet::parseSheetJson(r.json, "x");
        ASSERT_TRUE(read) << read.error().messageEn();
        ASSERT_EQ(read.sheet().size(), 1u);
        EXPECT_EQ(read.sheet().row(0).material, r.material);
        EXPECT_EQ(read.sheet().row(0).outcome.nominalSize, r.nominal);
        // Saved and read again, nothing changes.
        const sheet::ReadResult again = sheet::parseSheetJson(sheet::writeSheetJson(read.sheet()), "y");
        ASSERT_TRUE(again);
        expectSameRows(again.sheet(), read.sheet());
    }
}

// The circuit travels with the sheet: each row's upstream section and terminal drop as
// typed, the settings, and the custom profile's imbalance limit.
TEST(SheetFile, KeepsTheCircuit)
{
    // The sheet uses the custom profile, so the imbalance limit set on its values travels in the
    // file and can be checked after reading.
    sheet::Sheet written(std::string(sheet::kCustomProfileId));
    sheet::CustomLimits custom{1, 1.5, 300, 0};
    custom.maxImbalance = 0.1;
    written.setCustomLimits(custom);
    const auto add = [&written](std::string label, std::string upstream, std::string flow, std::string drop) {
        sheet::Row row;
        row.label = std::move(label);
        row.upstream = std::move(upstream);
        row.inputs.flow = std::move(flow);
        row.inputs.diameter = "0.027";
        row.inputs.length = "10";
        row.terminalDrop = std::move(drop);
        written.appendRow(std::move(row));
    };
    // M has no flow of its own. A and B hang under it, A with " M " padded by blanks. C names an
    // upstream that no row has, and its drop "x" is not a number.
    add("M", "", "", "");
    add("A", " M ", "500", "10");
    add("B", "M", "400", " 8.5");
    add("C", "nowhere", "300", "x");
    written.setCircuitSettings({20, 12.5});

    const std::string bytes = sheet::writeSheetJson(written);
    const sheet::ReadResult read = sheet::parseSheetJson(bytes, "circuit.pipecalc");
    ASSERT_TRUE(read) << read.error().messageEn();
    const sheet::Sheet& s = read.sheet();
    expectSameRows(s, written);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s.row(i).upstream, written.row(i).upstream) << i;
        EXPECT_EQ(s.row(i).terminalDrop, written.row(i).terminalDrop) << i;
        EXPECT_EQ(s.row(i).outcome.statusZh, written.row(i).outcome.statusZh) << i;
        EXPECT_FALSE(s.row(i).changed()) << i; // the summed row's result line too
    }
    EXPECT_EQ(s.circuitSettings(), (sheet::CircuitSettings{20, 12.5}));
    EXPECT_EQ(s.customLimits(), custom);
    EXPECT_EQ(s.circuit().maxImbalance, 0.1);
    // 900 = A's 500 + B's 400, so " M " matched M despite its blanks. C is not in the sum, and the
    // circuit reports one row left out.
    EXPECT_EQ(s.row(0).outcome.flow, "900");
    EXPECT_EQ(s.circuit().leftOut, 1u);
    EXPECT_EQ(s.circuit().pumpHeadKpa, written.circuit().pumpHeadKpa);
    EXPECT_EQ(sheet::writeSheetJson(s), bytes);

    // Settings that make none are the defaults'.
    const std::string badSettings =
        R"({"format": "pipecalc-sheet", "version": 2, "circuit": {"sourceLoss": -1,
        "margin": 5}, "rows": []})";
    const sheet::ReadResult bad = sheet::parseSheetJson(badSettings, "x");
    ASSERT_TRUE(bad) << bad.error().messageEn();
    EXPECT_EQ(bad.sheet().circuitSettings(), sheet::CircuitSettings{});
}

// A file of the first version is a flat sheet as it always was, even where it holds
// what later versions call the circuit; its custom profile has the usual limit.
TEST(SheetFile, AFirstVersionFileOpensFlat)
{
    // A version 1 file: its upstream and terminalDrop columns, named cells and circuit settings
    // are all read past and have no effect.
    const std::string first = R"({"format": "pipecalc-sheet", "version": 1, "profile": "custom",
        "customProfile": {"maxVelocityUpToDn50": 1, "maxVelocityAbove": 1.5, "maxSpecificLoss": 300},
        "circuit": {"sourceLoss": 30},
        "columns": ["label", "flow", "diameter", "length", "upstream", "terminalDrop"],
        "rows": [["1", "1000", "0.053", "10", "", ""], ["2", "1000", "0.053", "10", "1", "10"],
                 {"label": "3", "flow": "800", "upstream": "2", "terminalDrop": "5"}]})";
    const sheet::ReadResult read = sheet::parseSheetJson(first, "old.pipecalc");
    ASSERT_TRUE(read) << read.error().messageEn();
    const sheet::Sheet& s = read.sheet();
    ASSERT_EQ(s.size(), 3u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s.row(i).upstream, "") << i;
        EXPECT_EQ(s.row(i).terminalDrop, "") << i;
    }
    EXPECT_EQ(s.circuitSettings(), sheet::CircuitSettings{});
    EXPECT_FALSE(s.circuit().tree);
    // One loop over all three rows, as in a flat sheet, so the critical loss is the sum of every
    // row's loss.
    ASSERT_EQ(s.circuit().loops.size(), 1u);
    EXPECT_EQ(s.circuit().loops[0].sections, 3u);
    EXPECT_DOUBLE_EQ(s.circuit().criticalLossKpa, s.totals().pressureLossKpa);
    ASSERT_TRUE(s.customLimits());
    EXPECT_EQ(s.customLimits()->maxImbalance, 0.15);
    // Written again, it is a file of this version.
    EXPECT_NE(sheet::writeSheetJson(s).find("\"version\": 2"), std::string::npos);
}

TEST(SheetFile, IgnoresWhatItDoesNotKnowAndFillsMissingInputs)
{
    // Only flow and diameter come from the files; everything else must equal RowInputs' defaults,
    // which shows that the reader fills in missing inputs with them.
    sheet::RowInputs expected;
    expected.flow = "1000";
    expected.diameter = "0.068";
    const struct {
        const char* name;
        std::string json;
    } rows[] = {
        {"unknown-keys-columns-and-cells",
            R"({"author": {"name": "张工", "list": [1, [2]]}, "format": "pipecalc-sheet", "version": 1,
                "profile": "network-main", "columns": ["colour", "label", "flow", "diameter", "note"],
                "rows": [[[1, {"x": null}], "a", "1000", "0.068", 5, "more", {}]], "later": true})"},
        {"rows-before-columns",
            R"({"rows": [["a", 7, "1000", "0.068"]], "format": "pipecalc-sheet", "profile": "network-main",
                "columns": ["label", "colour", "flow", "diameter"], "version": 1})"},
        {"byte-order-mark",
            "\xEF\xBB\xBF" + sheetJson(R"(["a", "1000", "0.068"])", R"(, "profile": "network-main")")},
        {"named-cells-without-columns",
            R"({"format": "pipecalc-sheet", "version": 1, "profile": "network-main",
                "rows": [{"diameter": "0.068", "label": "a", "colour": 5, "flow": "1000"}]})"},
        {"short-row-and-short-columns",
            R"({"format": "pipecalc-sheet", "version": 1, "profile": "network-main",
                "columns": ["label", "flow", "diameter"], "rows": [["a", "1000", "0.068", "100"]]})"},
    };
    // The cases are: unknown keys and cells anywhere, rows given before the columns, a UTF-8 byte
    // order mark, named cells with no columns, and a fourth cell "100" with no column, which is
    // dropped so that length keeps its default.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const sheet::ReadResult read = sheet::parseSheetJson(r.json, "x");
        ASSERT_TRUE(read) << read.error().messageEn();
        const sheet::Sheet& s = read.sheet();
        EXPECT_EQ(s.profileId(), "network-main");
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s.row(0).label, "a");
        EXPECT_EQ(s.row(0).inputs, expected);
        EXPECT_FALSE(s.row(0).recordedLine);
        EXPECT_TRUE(s.row(0).outcome.calculates());
    }
}

TEST(SheetFile, RefusesWhatIsNotASheetItCanRead)
{
    // 100000 nested lists. They are refused as not a sheet, both at the top and when buried under
    // an unknown key.
    const std::string tooDeep = std::string(100000, '[') + std::string(100000, ']');
    // "[]" followed by kMaxRows copies of ",[]" makes kMaxRows + 1 empty rows, one over the limit,
    // which is the number the error must carry.
    std::string tooManyRows = "[]";
    for (std::size_t i = 1; i <= sheet::kMaxRows; ++i)
        tooManyRows += ",[]";

    // `number` is checked only when it is non-zero. For NotJson it is the byte offset counted from
    // 0: " x" after the 116-byte text puts the x at 117, the cut ends at 40, and "{]" fails at
    // byte 1. For NewerFormat it is the version found.
    const struct {
        const char* name;
        std::string bytes;
        ReadErrorKind kind;
        std::size_t row;
        const char* field;
        std::uintmax_t number;
    } rows[] = {
        {"empty-file", "", ReadErrorKind::NotJson, 0, "", 0},
        {"plain-text", "row 1: 95 70", ReadErrorKind::NotJson, 0, "", 0},
        {"cut-short", sheetJson("{}").substr(0, 40), ReadErrorKind::NotJson, 0, "", 40},
        {"trailing-text", sheetJson("") + " x", ReadErrorKind::NotJson, 0, "", 117},
        {"bad-utf8-in-text", sheetJson("[\"\xd6\xd0\"]"), ReadErrorKind::NotJson, 0, "", 117},
        {"a-list", "[]", ReadErrorKind::NotASheet, 0, "", 0},
        {"a-number", "1", ReadErrorKind::NotASheet, 0, "", 0},
        {"no-format", R"({"version": 1, "rows": []})", ReadErrorKind::NotASheet, 0, "", 0},
        {"other-format", R"({"format": "other", "version": 1, "rows": []})", ReadErrorKind::NotASheet, 0, "",
            0},
        {"format-not-text", R"({"format": ["pipecalc-sheet"], "version": 1, "rows": []})",
            ReadErrorKind::NotASheet, 0, "", 0},
        {"format-after-a-bad-row", R"({"rows": [{"flow": 1}], "format": "other", "version": 1})",
            ReadErrorKind::NotASheet, 0, "", 0},
        {"nested-too-deep", tooDeep, ReadErrorKind::NotASheet, 0, "", 0},
        {"nested-too-deep-in-unknown-key", sheetJson("", R"(, "x": )" + tooDeep), ReadErrorKind::NotASheet, 0,
            "", 0},
        {"version-zero", R"({"format": "pipecalc-sheet", "version": 0, "rows": []})",
            ReadErrorKind::NotASheet, 0, "", 0},
        {"newer-format", R"({"format": "pipecalc-sheet", "version": 3, "rows": [{"flow": {}}]})",
            ReadErrorKind::NewerFormat, 0, "", 3},
        {"newer-format-given-last", R"({"format": "pipecalc-sheet", "rows": 7, "version": 12})",
            ReadErrorKind::NewerFormat, 0, "", 12},
        {"version-as-text", R"({"format": "pipecalc-sheet", "version": "1", "rows": []})",
            ReadErrorKind::WrongType, 0, "version", 0},
        {"no-version", R"({"format": "pipecalc-sheet", "rows": []})", ReadErrorKind::MissingField, 0,
            "version", 0},
        {"list-rows-without-columns", R"({"format": "pipecalc-sheet", "version": 1, "rows": [["a"]]})",
            ReadErrorKind::MissingField, 0, "columns", 0},
        {"no-rows", R"({"format": "pipecalc-sheet", "version": 1, "columns": []})",
            ReadErrorKind::MissingField, 0, "rows", 0},
        {"rows-not-a-list", R"({"format": "pipecalc-sheet", "version": 1, "columns": [], "rows": {}})",
            ReadErrorKind::WrongType, 0, "rows", 0},
        {"columns-not-a-list",
            R"({"format": "pipecalc-sheet", "version": 1, "columns": "label", "rows": []})",
            ReadErrorKind::WrongType, 0, "columns", 0},
        {"column-name-not-text", R"({"format": "pipecalc-sheet", "version": 1, "columns": [1], "rows": []})",
            ReadErrorKind::WrongType, 0, "columns", 0},
        {"profile-not-text", sheetJson("", R"(, "profile": 3)"), ReadErrorKind::WrongType, 0, "profile", 0},
        {"custom-profile-not-an-object", sheetJson("", R"(, "customProfile": [1.2])"),
            ReadErrorKind::WrongType, 0, "customProfile", 0},
        {"custom-velocity-a-text", sheetJson("", R"(, "customProfile": {"maxVelocityAbove": "1.5"})"),
            ReadErrorKind::WrongType, 0, "customProfile.maxVelocityAbove", 0},
        {"circuit-not-an-object", R"({"format": "pipecalc-sheet", "version": 2, "circuit": 10, "rows": []})",
            ReadErrorKind::WrongType, 0, "circuit", 0},
        {"circuit-source-loss-null",
            R"({"format": "pipecalc-sheet", "version": 2, "circuit": {"sourceLoss": null}, "rows": []})",
            ReadErrorKind::WrongType, 0, "circuit.sourceLoss", 0},
        {"upstream-a-number",
            R"({"format": "pipecalc-sheet", "version": 2, "rows": [{"label": "b", "upstream": 1}]})",
            ReadErrorKind::WrongType, 1, "upstream", 0},
        {"terminal-drop-a-number",
            R"({"format": "pipecalc-sheet", "version": 2, "columns": ["label", "terminalDrop"], "rows": [["b", 10]]})",
            ReadErrorKind::WrongType, 1, "terminalDrop", 0},
        {"row-not-a-list", sheetJson(R"([], "95")"), ReadErrorKind::WrongType, 2, "", 0},
        {"named-cell-a-number", sheetJson(R"(["a"], {"label": "b", "flow": 1000})"), ReadErrorKind::WrongType,
            2, "flow", 0},
        {"flow-a-number", sheetJson(R"([], [], ["", 1000])"), ReadErrorKind::WrongType, 3, "flow", 0},
        {"label-null", sheetJson(R"([null])"), ReadErrorKind::WrongType, 1, "label", 0},
        {"first-bad-row-named", sheetJson(R"(["", "", "", true], ["", []])"), ReadErrorKind::WrongType, 1,
            "length", 0},
        {"result-an-object", sheetJson(R"(["", "", "", "", {"line": ""}])"), ReadErrorKind::WrongType, 1,
            "result", 0},
        {"bad-cell-before-columns",
            R"({"rows": [["a"], ["b", 5]], "format": "pipecalc-sheet", "version": 1, "columns": ["label", "flow"]})",
            ReadErrorKind::WrongType, 2, "flow", 0},
        {"earlier-bad-row-before-columns",
            R"({"rows": [7, ["b", 5]], "format": "pipecalc-sheet", "version": 1, "columns": ["label", "flow"]})",
            ReadErrorKind::WrongType, 1, "", 0},
        {"too-many-rows", sheetJson(tooManyRows), ReadErrorKind::TooManyRows, 0, "", sheet::kMaxRows + 1},
    };
    // Key order does not change the verdict: a wrong format given after the rows is still
    // NotASheet, a version given last is still NewerFormat, and a bad cell read before the columns
    // is still named by its row and column.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const sheet::ReadResult read = sheet::parseSheetJson(r.bytes, "plan.pipecalc");
        ASSERT_FALSE(read);
        const sheet::ReadError& error = read.error();
        EXPECT_EQ(error.kind, r.kind) << error.messageEn();
        EXPECT_EQ(error.file, "plan.pipecalc");
        // Counted from 1; it is 0 when the refusal concerns no row.
        EXPECT_EQ(error.row, r.row);
        EXPECT_EQ(error.field, r.field);
        if (r.number) {
            EXPECT_EQ(error.number, r.number);
        }
    }
}

TEST(SheetFile, RefusalsSayTheSameInChineseAndEnglish)
{
    // Every input below is refused, so error() is taken without checking the result first.
    const auto error = [](const std::string& bytes) {
        return sheet::parseSheetJson(bytes, "plan.pipecalc").error();
    };
    const struct {
        const char* name;
        sheet::ReadError error;
        const char* en;
        const char* zh;
    } rows[] = {
        {"wrong-type-in-a-row", error(sheetJson(R"([], [], ["", 1000])")),
            R"(plan.pipecalc: row 3: "flow" is a number, expected a text)",
            "文件“plan.pipecalc”中第 3 行的“流量”(flow)应为文本，实为数值。"},
        {"row-of-wrong-type", error(sheetJson(R"([], "95")")),
            "plan.pipecalc: row 2 is a text, expected a list",
            "文件“plan.pipecalc”中第 2 行应为列表，实为文本。"},
        {"newer-format", error(R"({"format": "pipecalc-sheet", "version": 3, "rows": []})"),
            "plan.pipecalc: saved in sheet format version 3 by a newer pipecalc; this one reads version 2 "
            "and earlier",
            "文件“plan.pipecalc”由较新版本的程序保存（格式版本 3），本程序只能打开格式版本 2 "
            "及更早的计算表。"},
        {"circuit-setting-a-text",
            error(R"({"format": "pipecalc-sheet", "version": 2, "circuit": {"margin": "10"}, "rows": []})"),
            R"(plan.pipecalc: "circuit.margin" is a text, expected a number)",
            "文件“plan.pipecalc”中“扬程裕量”(circuit.margin)应为数值，实为文本。"},
        {"not-a-sheet", error("[]"), "plan.pipecalc: not a pipecalc sheet",
            "文件“plan.pipecalc”不是计算表文件。"},
        {"not-json", error("{]"), "plan.pipecalc: not a sheet: not JSON (byte 1)",
            "文件“plan.pipecalc”不是计算表文件：第 1 字节处的内容无法识别。"},
        {"missing-rows", error(R"({"format": "pipecalc-sheet", "version": 1, "columns": []})"),
            R"(plan.pipecalc: "rows" is missing)", "文件“plan.pipecalc”中缺少“行列表”(rows)。"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.error.messageEn(), r.en);
        EXPECT_EQ(r.error.messageZh(), r.zh);
    }
}

TEST(SheetFile, RefusesFilesItCannotOrShouldNotRead)
{
    sheet_test::TempDir dir;
    const auto large = dir / "large.pipecalc";
    writeFile(large, sheetJson(""));
    // Refused by its size alone: the file is never read (and takes no room on the disk).
    std::filesystem::resize_file(large, sheet::kMaxFileBytes + 1);

    const struct {
        const char* name;
        std::filesystem::path path;
        ReadErrorKind kind;
        std::uintmax_t number;
    } rows[] = {
        {"missing", dir / "none.pipecalc", ReadErrorKind::NotFound, 0},
        {"a-folder", dir.path(), ReadErrorKind::NotAFile, 0},
        {"over-the-limit", large, ReadErrorKind::TooLarge, sheet::kMaxFileBytes + 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const sheet::ReadResult read = sheet::readSheetFile(r.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, r.kind);
        // The error keeps pathText of the path, and the English message has to contain that same
        // text.
        EXPECT_EQ(read.error().file, sheet::pathText(r.path));
        EXPECT_EQ(read.error().number, r.number);
        EXPECT_NE(read.error().messageEn().find(sheet::pathText(r.path)), std::string::npos);
    }
    // The message gives the exact size, kMaxFileBytes + 1 = 629807169 bytes, next to the limit in
    // MiB.
    EXPECT_EQ(sheet::readSheetFile(large).error().messageEn(),
        sheet::pathText(large) + ": too large for a sheet (629807169 bytes; at most 600 MiB)");
}

// A file of exactly the limit is read, one byte more is not: the limit a reader is
// given, shown with a small one.
TEST(SheetFile, AFileOfExactlyTheLimitIsRead)
{
    sheet_test::TempDir dir;
    const auto path = dir / "limit.pipecalc";
    // 100 trailing blanks keep the JSON valid and give a known size, which then serves as the
    // exact cap.
    const std::string bytes = sheetJson("") + std::string(100, ' ');
    writeFile(path, bytes);
    std::string read;
    // readFileBytes returns an optional error and fills `read` with the bytes; an empty error
    // means everything up to the cap was read.
    EXPECT_FALSE(sheet::readFileBytes(path, read, bytes.size()));
    EXPECT_EQ(read, bytes);
    // One byte under the file's size: TooLarge, carrying the file's actual size rather than the
    // cap.
    const auto refused = sheet::readFileBytes(path, read, bytes.size() - 1);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, ReadErrorKind::TooLarge);
    EXPECT_EQ(refused->number, bytes.size());
}

#ifndef _WIN32
// Opening a FIFO for reading blocks until a writer appears; readSheetFile has to refuse it as
// NotAFile and return, or this test would hang.
TEST(SheetFile, DoesNotWaitOnAPipe)
{
    sheet_test::TempDir dir;
    const auto fifo = dir / "pipe.pipecalc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const sheet::ReadResult read = sheet::readSheetFile(fifo);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ReadErrorKind::NotAFile);
}
#endif

TEST(SheetFile, SaveReplacesTheFileWholeOrNotAtAll)
{
    sheet_test::TempDir dir;
    const auto path = dir / "plan.pipecalc";
    writeFile(path, "old");
    // Permissions are narrowed to owner read and write, so the test can see that a save keeps them
    // on the file it replaces.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const sheet::Sheet s = sheet_test::sampleSheet();
    ASSERT_FALSE(sheet::saveSheetFile(s, path));
    EXPECT_TRUE(sheet::readSheetFile(path));
    EXPECT_EQ(std::filesystem::status(path).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    const auto nowhere = dir / "no-such-folder" / "plan.pipecalc";
    const std::optional<sheet::WriteError> error = sheet::saveSheetFile(s, nowhere);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, sheet::pathText(nowhere));
    // rfind with position 0 only checks the start, so this is a test that the message begins with
    // the prefix.
    EXPECT_EQ(error->messageEn().rfind(sheet::pathText(nowhere) + ": cannot save: ", 0), 0u);
    EXPECT_EQ(error->messageZh().rfind("无法保存文件“" + sheet::pathText(nowhere) + "”：", 0), 0u);
    // The failed save does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

} // namespace
