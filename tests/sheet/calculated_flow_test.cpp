#include "sheet/csv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The status keeps its place one further on, and the material comes before the
// circuit's two columns.
constexpr std::size_t kStatusIndex = 16;

// The column placed after the typed flow in the exports.
TEST(CalculatedFlow, FollowsTheFlowInTheExportColumns)
{
    ASSERT_EQ(sheet::kExportColumns.size(), sheet::kCsvColumns.size() + 1);
    EXPECT_EQ(sheet::kExportColumns[sheet::kCalculatedFlowIndex - 1], "流量(kg/h)");
    EXPECT_EQ(sheet::kExportColumns[sheet::kCalculatedFlowIndex], "计算流量(kg/h)");
    EXPECT_EQ(sheet::kExportColumns[kStatusIndex], "状态");
    EXPECT_EQ(sheet::kExportColumns[kStatusIndex + 1], "管材");
    EXPECT_EQ(sheet::kExportColumns.back(), "末端压差(kPa)");
}

TEST(CalculatedFlow, IsTheFlowTheRowWasCalculatedWith)
{
    const struct {
        const char* name;
        const char* load;
        const char* flow;
        const char* calculated;
    } cases[] = {
        {"typed", "100", "1000", "1000"},
        {"typed-with-blanks", "", " 1000 ", "1000"},
        {"derived-from-the-load", "100", "", "3444.97607655502"},
        {"derived-from-a-blank-flow", "4.18", " ", "144"},
        {"no-load-no-flow", "", "", ""},
        {"not-a-number", "", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet::Sheet s;
        sheet::Row row;
        row.inputs.load = c.load;
        row.inputs.flow = c.flow;
        s.appendRow(row);
        EXPECT_EQ(sheet::calculatedFlow(s.row(0)), c.calculated);
    }
}

// A checker's CSV read back: the typed flow is the row's, whatever the calculated
// flow beside it says, so a derived flow stays derived; the material, one column
// further on than in the sheet's own columns, is still found by its heading.
TEST(CalculatedFlow, ReadersIgnoreIt)
{
    sheet::Sheet s;
    sheet::Row derived;
    derived.label = "a";
    derived.inputs.load = "100";
    s.appendRow(derived);
    sheet::Row typed;
    typed.label = "b";
    typed.inputs.flow = "1000";
    s.appendRow(typed);
    s.setMaterial(1, "ppr-s3.2");
    const sheet::ReadResult back = sheet::parseCsv(sheet::writeCsv(s), "back.csv");
    ASSERT_TRUE(back) << back.error().messageEn();
    ASSERT_EQ(back.sheet().size(), 2u);
    EXPECT_EQ(back.sheet().row(0).inputs.flow, "");
    EXPECT_EQ(back.sheet().row(0).inputs.load, "100");
    EXPECT_EQ(back.sheet().row(1).inputs.flow, "1000");
    EXPECT_EQ(back.sheet().row(0).material, "");
    EXPECT_EQ(back.sheet().row(1).material, "ppr-s3.2");

    // Edited by hand: only the calculated flow column holds a figure.
    const std::string edited = "编号,计算流量(kg/h),负荷(kW),流量(kg/h)\r\n"
                               "c,9999,100,\r\n"
                               "d,9999,,500\r\n";
    const sheet::ReadResult read = sheet::parseCsv(edited, "edited.csv");
    ASSERT_TRUE(read) << read.error().messageEn();
    ASSERT_EQ(read.sheet().size(), 2u);
    EXPECT_EQ(read.sheet().row(0).inputs.flow, "");
    EXPECT_TRUE(read.sheet().row(0).outcome.flowDerived);
    EXPECT_EQ(read.sheet().row(0).outcome.flow, "3444.97607655502");
    EXPECT_EQ(read.sheet().row(1).inputs.flow, "500");
}

} // namespace
