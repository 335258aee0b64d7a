/*
 * Exercises the sheet CSV writer and reader, both separately and chained together as writeCsv then
 * parseCsv. Writer tests compare exact output bytes: the header, the computed result columns,
 * quoting, and the apostrophe that guards formula-like text. Reader tests check that columns are
 * matched by heading in any order, that missing columns are filled, that the shared formula cases
 * round-trip, and that bad input is refused with a specific error kind, row, number and message.
 * The row() helper builds minimal input rows, and kFormulaCases is shared by one writer test and
 * one reader test.
 */
#include "sheet/csv.h"
#include "sheet/file_io.h"
#include "tests/sheet/sample_sheet.h"
#include "tests/sheet/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using sheet::ReadErrorKind;

// The exact 20-column heading line the writer emits; the adjacent literals join, so the split
// inside 比摩阻(Pa/m) does not appear in the text.
constexpr const char* kHeader =
    "编号,供水温度(℃),回水温度(℃),负荷(kW),流量(kg/h),计算流量(kg/h),管径(m),公称直径,介质密度(kg/m3),"
    "管道粗糙度(m),管长(m),局部阻力系数,单双程,流速(m/s),比摩阻(Pa/"
    "m),压力损失(kPa),状态,管材,上游管段,末端压差(kPa)";

// Builds a row with only a label, flow, diameter and length set; everything else keeps the Row and
// RowInputs defaults, which the writer then prints (95, 70, 983.25, 0.0002, 1.5, 双 in the expected
// lines).
sheet::Row row(std::string label, std::string flow, std::string diameter, std::string length = "100")
{
    sheet::Row r;
    r.label = std::move(label);
    r.inputs.flow = std::move(flow);
    r.inputs.diameter = std::move(diameter);
    r.inputs.length = std::move(length);
    return r;
}

TEST(CsvWriter, WritesTheHeaderAndOneLineARow)
{
    sheet::Sheet s;
    s.appendRow(row("1", "1000", "0.068"));
    s.appendRow(row("2", "1000", "0"));
    s.setMaterial(1, "pex-s5");
    // The reference is taken after the last change to the sheet, so it reads the outcome of row 2
    // as it stands when written.
    const sheet::RowOutcome& failed = s.row(1).outcome;
    // Expected output is the three marker bytes, the header, then one CRLF-terminated line per
    // row. Row 1 is steel-form, so its material is empty and its DN65 and results are filled in.
    // Row 2's zero diameter leaves the nominal size and all results empty and puts its status text
    // in 状态. The two circuit columns stay empty on both lines.
    EXPECT_EQ(sheet::writeCsv(s),
        std::string("\xEF\xBB\xBF") + kHeader + "\r\n" +
            "1,95,70,,1000,1000,0.068,DN65,983.25,0.0002,100,1.5,双,0.08,1.4,0.42,比摩阻偏小,,,\r\n" +
            "2,95,70,,1000,1000,0,,983.25,0.0002,100,1.5,双,,,," + failed.statusZh + ",pex-s5,,\r\n");
    EXPECT_EQ(failed.statusZh, "“管径(m)”为零，无法计算流速。");
}

// Each label is written as the first field of the only data row; the third member is that field
// exactly as the writer must emit it.
TEST(CsvWriter, QuotesWhereNeeded)
{
    const struct {
        const char* name;
        const char* label;
        const char* field;
    } rows[] = {
        {"plain", "1号", "1号"},
        {"comma", "a,b", "\"a,b\""},
        {"quotes-doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line-feed", "two\nlines", "\"two\nlines\""},
        {"carriage-return", "two\rlines", "\"two\rlines\""},
        {"leading-blank", " 1", "\" 1\""},
        {"trailing-tab", "1\t", "\"1\t\""},
        {"inner-blank", "1 号", "1 号"},
        {"quote-inside", "5\"", "\"5\"\"\""},
        {"empty", "", ""},
    };
    // Each case uses a fresh one-row sheet, so the data line always starts right after the first
    // CRLF.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        sheet::Sheet s;
        s.appendRow(row(r.label, "1000", "0.068"));
        const std::string csv = sheet::writeCsv(s);
        const std::size_t line = csv.find("\r\n") + 2;
        // Compares the field plus the next ",95," (supply temperature) to prove the quoting ends
        // where it should; for "plain", 1号 is 4 bytes, so 4 + 4 = 8 bytes are taken.
        EXPECT_EQ(csv.substr(line, std::string(r.field).size() + 4), std::string(r.field) + ",95,");
    }
}

// A text a spreadsheet program would run as a formula is written after an apostrophe;
// a number stays a number, whatever its sign.
const struct {
    const char* name;
    const char* text;
    const char* field; // as writeCsv writes it
} kFormulaCases[] = {
    {"equals", "=1+1", "'=1+1"},
    {"hyperlink", "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
    {"plus", "+1+1", "'+1+1"},
    {"minus-text", "-5x", "'-5x"},
    {"lone-minus", "-", "'-"},
    {"at", "@SUM(A1)", "'@SUM(A1)"},
    {"tab-then-formula", "\t=1", "'\t=1"},
    {"carriage-return-then-formula", "\r=1", "\"'\r=1\""},
    {"negative-number", "-5", "-5"},
    {"signed-number", "+5", "+5"},
    {"negative-exponent", "-1.5e3", "-1.5e3"},
    {"number-after-a-tab", "\t5", "\"\t5\""},
    {"apostrophe-before-a-formula", "'=x", "''=x"},
    {"apostrophes-before-a-formula", "''-x", "'''-x"},
    {"apostrophe-before-a-number", "'-5", "'-5"},
    {"apostrophe-alone", "'", "'"},
    {"formula-inside", "a=1", "a=1"},
    {"full-width-minus", "－5", "－5"},
};

// The cases show the rule: text starting with =, +, -, @, or a tab or CR followed by one of these,
// gets an apostrophe. A signed number does not, and text already led by apostrophes before a
// formula gets one more. Quoting is applied after the apostrophe, as in the CR and HYPERLINK
// cases.
TEST(CsvWriter, GuardsFormulasWithAnApostrophe)
{
    for (const auto& c : kFormulaCases) {
        SCOPED_TRACE(c.name);
        sheet::Sheet s;
        // The same text goes into four text columns (label, flow, material, terminal drop) so that
        // the guard is checked on each of them in one line.
        sheet::Row r = row(c.text, c.text, "0.068");
        r.material = c.text;
        r.terminalDrop = c.text;
        s.appendRow(r);
        const std::string csv = sheet::writeCsv(s);
        const std::string line = csv.substr(csv.find("\r\n") + 2);
        const std::string field(c.field);
        // The label first, the flow as typed after the empty load, the material, the
        // empty upstream section and the terminal drop last.
        EXPECT_EQ(line.substr(0, field.size() + 1), field + ",");
        // ",," matches the empty load column and the comma before flow, since 负荷(kW) comes just
        // before 流量(kg/h) in the header.
        EXPECT_NE(line.find(",," + field + ","), std::string::npos) << line;
        // The line ends with material, empty upstream, terminal drop, then CRLF; the ASSERT keeps
        // substr from starting before the line.
        const std::string end = "," + field + ",," + field + "\r\n";
        ASSERT_GE(line.size(), end.size());
        EXPECT_EQ(line.substr(line.size() - end.size()), end);
    }
}

// The reader takes the apostrophe off again in every text column it reads: each text
// comes back exactly as it was.
TEST(CsvReader, FormulaGuardRoundTrips)
{
    sheet::Sheet written;
    for (const auto& c : kFormulaCases) {
        // Every text column the reader guards, including diameter and length, carries the case
        // text, so a single write and parse covers all of them.
        sheet::Row r = row(c.text, c.text, c.text, c.text);
        r.inputs.load = c.text;
        r.inputs.runCount = c.text;
        r.material = c.text;
        r.upstream = c.text;
        r.terminalDrop = c.text;
        written.appendRow(r);
    }
    // The whole sheet goes through one writeCsv and parseCsv; a failure prints the English error
    // message.
    const sheet::ReadResult read = sheet::parseCsv(sheet::writeCsv(written), "guarded.csv");
    ASSERT_TRUE(read) << read.error().messageEn();
    ASSERT_EQ(read.sheet().size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(kFormulaCases[i].name);
        EXPECT_EQ(read.sheet().row(i).label, written.row(i).label);
        EXPECT_EQ(read.sheet().row(i).inputs, written.row(i).inputs);
        EXPECT_EQ(read.sheet().row(i).material, written.row(i).material);
        EXPECT_EQ(read.sheet().row(i).upstream, written.row(i).upstream);
        EXPECT_EQ(read.sheet().row(i).terminalDrop, written.row(i).terminalDrop);
    }
    // A spreadsheet program's own apostrophe before a plain text is the text's.
    const sheet::ReadResult typed = sheet::parseCsv("编号,管材\r\n'abc,'x\r\n", "typed.csv");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed.sheet().row(0).label, "'abc");
    EXPECT_EQ(typed.sheet().row(0).material, "'x");
}

TEST(CsvReader, RoundTripKeepsLabelsAndInputsAsTyped)
{
    // The shared sample sheet is written and read back; only labels, inputs and the shown outcome
    // are compared, not the other outcome fields.
    const sheet::Sheet written = sheet_test::sampleSheet();
    const sheet::ReadResult read = sheet::parseCsv(sheet::writeCsv(written), "plan.csv");
    ASSERT_TRUE(read) << read.error().messageEn();
    ASSERT_EQ(read.sheet().size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(read.sheet().row(i).label, written.row(i).label);
        EXPECT_EQ(read.sheet().row(i).inputs, written.row(i).inputs);
        EXPECT_EQ(read.sheet().row(i).outcome.shown, written.row(i).outcome.shown);
        // Rows read from CSV come back with recordedLine unset.
        EXPECT_FALSE(read.sheet().row(i).recordedLine);
    }
}

// The 管材 column is read back by its heading wherever it stands; without it, or
// empty, a row is steel-form. The label the series gives a diameter follows it.
TEST(CsvReader, ReadsTheMaterialByItsHeading)
{
    // Each case lists, per data row, the expected material id and the nominal size label that
    // comes from it. Steel-form gives DN labels, a series gives dn×wall labels, and an unknown id
    // gives none.
    const struct {
        const char* name;
        std::string csv;
        std::vector<std::string> materials;
        std::vector<std::string> nominal;
    } cases[] = {
        {"written-last", "编号,管径(m),流量(kg/h),管材\r\na,0.018,1000,ppr-s3.2\r\nb,0.068,1000,\r\n",
            {"ppr-s3.2", ""}, {"dn25×3.5", "DN65"}},
        {"first-and-heading-with-blanks", " 管材 ,管径(m),流量(kg/h)\r\npex-s5,0.0162,300\r\n", {"pex-s5"},
            {"dn20×1.9"}},
        {"missing-column-is-steel-form", "管径(m),流量(kg/h)\r\n0.018,1000\r\n", {""}, {""}},
        {"short-line-leaves-it-empty", "管径(m),流量(kg/h),管材\r\n0.053,1000\r\n", {""}, {"DN50"}},
        {"unknown-id-kept-as-written", "管径(m),流量(kg/h),管材\r\n0.053,1000,pvc-u\r\n", {"pvc-u"}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The heading " 管材 " in the second case matches after its blanks are trimmed.
        const sheet::ReadResult read = sheet::parseCsv(c.csv, "in.csv");
        ASSERT_TRUE(read) << read.error().messageEn();
        ASSERT_EQ(read.sheet().size(), c.materials.size());
        for (std::size_t i = 0; i < c.materials.size(); ++i) {
            EXPECT_EQ(read.sheet().row(i).material, c.materials[i]);
            EXPECT_EQ(read.sheet().row(i).outcome.nominalSize, c.nominal[i]);
        }
    }

    // Written and read back, the material of every row is as chosen.
    sheet::Sheet s;
    // Row 1 is set to a series and row 2 stays steel-form, so both kinds pass through one round
    // trip.
    s.appendRow(row("1", "1000", "0.029"));
    s.appendRow(row("2", "1000", "0.029"));
    s.setMaterial(0, "ppr-s3.2");
    const sheet::ReadResult read = sheet::parseCsv(sheet::writeCsv(s), "back.csv");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.sheet().row(0).material, "ppr-s3.2");
    // With the series kept after reading, the same 0.029 diameter gets the series label; row 2's
    // steel-form row gets no label for that diameter.
    EXPECT_EQ(read.sheet().row(0).outcome.nominalSize, "dn40×5.5");
    EXPECT_EQ(read.sheet().row(1).material, "");
    EXPECT_EQ(read.sheet().row(1).outcome.nominalSize, "");
}

// 上游管段 and 末端压差(kPa) come back as typed, found by their headings; without them
// the rows are a flat sheet.
TEST(CsvReader, ReadsTheCircuitColumnsByTheirHeadings)
{
    // M has no flow of its own; A and B name it upstream, so M's flow depends on summing theirs.
    sheet::Sheet written;
    written.appendRow(row("M", "", "0.053"));
    written.appendRow(row("A", "600", "0.027"));
    written.appendRow(row("B, east", "400", "0.027"));
    written.setUpstream(1, "M");
    // The leading blank in " M" must survive: the writer quotes the field and the reader keeps the
    // blank.
    written.setUpstream(2, " M");
    written.setTerminalDrop(1, "10");
    written.setTerminalDrop(2, "8,5"); // no number: said so, and kept as typed
    const std::string csv = sheet::writeCsv(written);
    // The two circuit columns follow 管材 at the end of the header line.
    EXPECT_NE(csv.find(",管材,上游管段,末端压差(kPa)\r\n"), std::string::npos);
    const sheet::ReadResult read = sheet::parseCsv(csv, "tree.csv");
    ASSERT_TRUE(read) << read.error().messageEn();
    const sheet::Sheet& s = read.sheet();
    ASSERT_EQ(s.size(), 3u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.row(i).upstream, written.row(i).upstream);
        EXPECT_EQ(s.row(i).terminalDrop, written.row(i).terminalDrop);
        // The status written is the one read back: with the circuit's words.
        EXPECT_EQ(s.row(i).outcome.statusZh, written.row(i).outcome.statusZh);
    }
    // B is left out for its drop, so M has no sum.
    EXPECT_EQ(s.circuit().rows[2].leftOut, sheet::LeftOutReason::BadTerminalDrop);
    // Row 0 is M, which is left out because a row it sums is left out, so it has no summed flow
    // and its shown flow is empty.
    EXPECT_EQ(s.circuit().rows[0].leftOut, sheet::LeftOutReason::SumOfLeftOut);
    EXPECT_FALSE(s.circuit().rows[0].summedFlow);
    EXPECT_EQ(s.row(0).outcome.flow, "");

    // Only the second row is checked; tree tells whether the sheet was read as a circuit rather
    // than a flat list.
    const struct {
        const char* name;
        std::string csv;
        bool tree;
        const char* upstream; // of the second row
        const char* drop;
    } cases[] = {
        {"in-another-order-with-full-width-brackets",
            "末端压差（kPa）,编号,上游管段,流量(kg/h)\r\n,1,,1000\r\n5,2,1,1000\r\n", true, "1", "5"},
        {"missing-columns-are-blank", "编号,流量(kg/h)\r\n1,1000\r\n2,1000\r\n", false, "", ""},
        {"short-line", "编号,流量(kg/h),上游管段,末端压差(kPa)\r\n1,1000\r\n2,1000,1\r\n", true, "1", ""},
    };
    // Full-width brackets in a heading match their ASCII form, and a short line leaves its later
    // columns empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sheet::ReadResult r = sheet::parseCsv(c.csv, "in.csv");
        ASSERT_TRUE(r) << r.error().messageEn();
        ASSERT_EQ(r.sheet().size(), 2u);
        EXPECT_EQ(r.sheet().row(1).upstream, c.upstream);
        EXPECT_EQ(r.sheet().row(1).terminalDrop, c.drop);
        EXPECT_EQ(r.sheet().circuit().tree, c.tree);
    }
}

TEST(CsvReader, FindsColumnsByHeadingAndFillsTheMissingOnes)
{
    // Default-built inputs, for the case where only the first of two 编号 columns is read and no
    // input column exists.
    sheet::RowInputs defaults;
    // Each case pairs a CSV text with the expected label and full RowInputs for each row. Inputs
    // not listed in a case stay at their defaults, so a column absent from the header gives
    // default values.
    const struct {
        const char* name;
        std::string csv;
        std::vector<std::pair<std::string, sheet::RowInputs>> rows;
    } cases[] = {
        {"any-order-lf-no-bom", "管径(m),流量(kg/h),编号,管长(m)\n0.068,1000,a,100\n",
            {{"a",
                [] {
                    // Only LF line ends and no marker bytes; the columns are out of header order.
                    sheet::RowInputs in;
                    in.flow = "1000";
                    in.diameter = "0.068";
                    in.length = "100";
                    return in;
                }()}}},
        {"missing-flow-column-derives-it", "\xEF\xBB\xBF负荷(kW),编号\r\n100,x\r\n",
            {{"x",
                [] {
                    // Only the load is read; flow stays at its default, because the flow column is
                    // absent and not written empty.
                    sheet::RowInputs in;
                    in.load = "100";
                    return in;
                }()}}},
        {"results-and-unknown-columns-ignored",
            "流速(m/s),备注,公称直径,流量(kg/h),状态\r\n9.99,note,DN600,5,ok\r\n",
            {{"",
                [] {
                    // The result columns 流速, 公称直径 and 状态, and the unknown 备注, are ignored; with no
                    // 编号 column the label is empty.
                    sheet::RowInputs in;
                    in.flow = "5";
                    return in;
                }()}}},
        {"headings-with-blanks-and-full-width-brackets", " 流量（kg/h） ,\t单双程\r\n1000,单\r\n",
            {{"",
                [] {
                    sheet::RowInputs in;
                    in.flow = "1000";
                    in.runCount = "单";
                    return in;
                }()}}},
        {"empty-lines-skipped-short-lines-empty", "编号,管长(m),局部阻力系数\r\n\r\n,,\r\na\r\nb,7,2",
            {{"a",
                 [] {
                     // The empty line and the all-empty ",," line make no rows; line "a" is short,
                     // so the length and coefficient columns, which are present, are set to empty
                     // explicitly.
                     sheet::RowInputs in;
                     in.length = "";
                     in.coefficient = "";
                     return in;
                 }()},
                {"b",
                    [] {
                        sheet::RowInputs in;
                        in.length = "7";
                        in.coefficient = "2";
                        return in;
                    }()}}},
        {"quoted-line-breaks-and-cr-line-ends", "编号,流量(kg/h)\r\"a\r\nb\",\" 1 \"\r\"\"\"q\"\"\",2\r",
            {{"a\r\nb",
                 [] {
                     // CR alone ends a line, quotes keep the inner CR LF and the blanks around 1,
                     // and doubled quotes unescape to one.
                     sheet::RowInputs in;
                     in.flow = " 1 ";
                     return in;
                 }()},
                {"\"q\"",
                    [] {
                        sheet::RowInputs in;
                        in.flow = "2";
                        return in;
                    }()}}},
        {"first-of-two-equal-headings", "编号,编号\r\na,b\r\n", {{"a", defaults}}},
        {"header-only", "编号\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the profile id, which the read sheet must carry.
        const sheet::ReadResult read = sheet::parseCsv(c.csv, "in.csv", "network-main");
        ASSERT_TRUE(read) << read.error().messageEn();
        EXPECT_EQ(read.sheet().profileId(), "network-main");
        ASSERT_EQ(read.sheet().size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(read.sheet().row(i).label, c.rows[i].first);
            EXPECT_EQ(read.sheet().row(i).inputs, c.rows[i].second);
        }
    }
}

TEST(CsvReader, RefusesWhatItCannotRead)
{
    // kMaxRows + 1 data lines, one over the limit, since the loop runs from 0 through kMaxRows
    // inclusive.
    std::string tooMany = "编号\r\n";
    for (std::size_t i = 0; i <= sheet::kMaxRows; ++i)
        tooMany += "a\r\n";
    // Each case expects an error kind, a row and a number (0 where unused), and optionally the
    // exact English message; a null message is not checked.
    const struct {
        const char* name;
        std::string csv;
        ReadErrorKind kind;
        std::size_t row;
        std::uintmax_t number;
        const char* en;
    } rows[] = {
        {"legacy-code-page", "\xb1\xe0\xba\xc5,\xc1\xf7\xc1\xbf\r\n", ReadErrorKind::NotUtf8, 0, 0,
            "in.csv: not UTF-8 text (byte 0); save it as CSV UTF-8"},
        {"empty", "", ReadErrorKind::NoCsvHeader, 0, 0,
            "in.csv: the first line names none of the sheet's columns (编号, 供水温度(℃), ...)"},
        {"no-known-heading", "a,b\r\n1,2\r\n", ReadErrorKind::NoCsvHeader, 0, 0, nullptr},
        {"only-result-headings", "流速(m/s),公称直径\r\n1,DN15\r\n", ReadErrorKind::NoCsvHeader, 0, 0,
            nullptr},
        {"unclosed-quote", "编号\r\na\r\n\"b\r\nc\r\n", ReadErrorKind::UnclosedQuote, 3, 0,
            "in.csv: line 3: a quoted field is never closed"},
        {"too-many-rows", tooMany, ReadErrorKind::TooManyRows, 0, sheet::kMaxRows + 1, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const sheet::ReadResult read = sheet::parseCsv(r.csv, "in.csv");
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, r.kind);
        EXPECT_EQ(read.error().row, r.row);
        EXPECT_EQ(read.error().number, r.number);
        if (r.en) {
            EXPECT_EQ(read.error().messageEn(), r.en);
        }
    }
}

TEST(CsvReader, ReadsAFileAndSaysWhichOne)
{
    // The file name uses non-ASCII characters, so saving and reading go through a Unicode path.
    sheet_test::TempDir dir;
    const auto path = dir / "表.csv";
    // saveCsvFile yields a false result on success, so ASSERT_FALSE means the save worked.
    ASSERT_FALSE(sheet::saveCsvFile(sheet_test::sampleSheet(), path));
    EXPECT_TRUE(sheet::readCsvFile(path));
    const sheet::ReadResult missing = sheet::readCsvFile(dir / "none.csv");
    ASSERT_FALSE(missing);
    // A missing file gives a Chinese message that embeds the path as pathText renders it.
    EXPECT_EQ(missing.error().messageZh(), "文件“" + sheet::pathText(dir / "none.csv") + "”不存在。");
}

// Replays the examples of csv.h.
TEST(InvalidUtf8At, FindsTheFirstBadByte)
{
    // at is the byte offset of the first byte that breaks UTF-8, or nullopt when the whole text is
    // valid.
    const struct {
        const char* name;
        std::string text;
        std::optional<std::size_t> at;
    } rows[] = {
        {"ascii-and-chinese", "a中", std::nullopt},
        {"gbk", "\xd6\xd0", 0},
        {"cut-sequence", "ab\xe4\xb8", 2},
        {"four-bytes", "🔥", std::nullopt},
        {"overlong-slash", "\xc0\xaf", 0},
        {"overlong-three-bytes", "x\xe0\x80\xaf", 1},
        {"surrogate", "\xed\xa0\x80", 0},
        {"past-10ffff", "\xf4\x90\x80\x80", 0},
        {"lone-continuation", "a\x80", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // For a sequence cut short or overlong, the offset is that of its lead byte, as the
        // cut-sequence and overlong-three-bytes cases show.
        EXPECT_EQ(sheet::invalidUtf8At(r.text), r.at);
    }
}

} // namespace
