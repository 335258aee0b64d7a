/*
 * Checks that the report's title block survives a write and a read of the sheet JSON, is left out
 * of the file when nothing was entered, and is taken leniently on reading. Each read goes through
 * parseSheetJson with a file name, and the result is compared with a ReportInfo whose fields are,
 * in order, project, part, designer, checker and date. A "report" value that is not an object, or
 * keys it does not know, never makes the read fail.
 */
#include "sheet/sheet_file.h"

#include "sample_sheet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The report's title block travels with the sheet: written when entered, read back
// as typed, and never a reason to refuse a file.
TEST(ReportInfo, RoundTripKeepsTheTitleBlockAsTyped)
{
    sheet::Sheet s = sheet_test::sampleSheet();
    // The project holds quotes and the part a line break, so the writer has to escape both for the
    // block read back to compare equal.
    const sheet::ReportInfo info{"住宅楼 \"A\" 区", "供暖\n一期", "张工", "", "2026-12-13"};
    s.setReportInfo(info);
    const std::string json = sheet::writeSheetJson(s);
    const sheet::ReadResult read = sheet::parseSheetJson(json, "plan.pipecalc");
    ASSERT_TRUE(read) << read.error().messageEn();
    EXPECT_EQ(read.sheet().reportInfo(), info);
    EXPECT_EQ(read.sheet().size(), s.size());
}

TEST(ReportInfo, WrittenOnlyWhenEntered)
{
    const sheet::Sheet s = sheet_test::sampleSheet();
    // The sample sheet sets no title block; the test's absence check on the written JSON depends
    // on this.
    ASSERT_TRUE(s.reportInfo().empty());
    EXPECT_EQ(sheet::writeSheetJson(s).find("\"report\""), std::string::npos);
}

struct ReadCase {
    const char* name;
    const char* report; // the value of "report" in a minimal sheet
    sheet::ReportInfo expected;
};

TEST(ReportInfo, ReadsWhatItKnowsAndIgnoresTheRest)
{
    const ReadCase cases[] = {
        {"all-keys",
            R"({"project": "P", "part": "Q", "designer": "D", "checker": "C", "date": "2026-01-02"})",
            {"P", "Q", "D", "C", "2026-01-02"}},
        {"some-keys-any-order", R"({"date": "今天", "project": "P"})", {"P", "", "", "", "今天"}},
        {"unknown-keys-and-nesting", R"({"stamp": {"project": "X"}, "project": "P", "list": [1, "a"]})",
            {"P", "", "", "", ""}},
        {"values-not-texts", R"({"project": 3, "designer": null, "checker": "C"})", {"", "", "", "C", ""}},
        {"not-an-object", R"(["P"])", {}},
        {"a-text", R"("P")", {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's value goes in as "report" ahead of the columns and rows, so a bad value
        // there must still let the single row with flow "1000" be read.
        const std::string json = std::string(R"({"format": "pipecalc-sheet", "version": 1, "report": )") +
            c.report + R"(, "columns": ["label", "flow"], "rows": [["1", "1000"]]})";
        const sheet::ReadResult read = sheet::parseSheetJson(json, "plan.pipecalc");
        ASSERT_TRUE(read) << read.error().messageEn();
        EXPECT_EQ(read.sheet().reportInfo(), c.expected);
        ASSERT_EQ(read.sheet().size(), 1u);
        EXPECT_EQ(read.sheet().row(0).inputs.flow, "1000");
    }
}

} // namespace
