/*
 * Exercises the sheet layer through its public calls: calculateRow turns one row's text inputs
 * into a RowOutcome, holding the flow, the derived flag, the shown figures, the nominal size,
 * status texts or a failure. shownResults splits a result line into its figures. Sheet holds rows
 * whose outcomes are recomputed on each edit shown here and summed by totals. Most tests are
 * tables of cases walked in a loop, with SCOPED_TRACE naming the failing case. The helpers run and
 * row build inputs and rows, leaving every other field at its default.
 */
#include "sheet/sheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using calc::FailureKind;
using calc::InputField;
using sheet::RowInputs;

// Fills only flow, diameter, length and run count; density, roughness, coefficient, temperatures
// and load keep their defaults, and the expected figures below depend on them. The default run
// count text gives twice the run loss of "单": 0.42 against 0.21 kPa over 100 m.
RowInputs run(std::string flow, std::string diameter, std::string length = "100", std::string runCount = "双")
{
    RowInputs in;
    in.flow = std::move(flow);
    in.diameter = std::move(diameter);
    in.length = std::move(length);
    in.runCount = std::move(runCount);
    return in;
}

sheet::Row row(std::string label, RowInputs inputs)
{
    sheet::Row r;
    r.label = std::move(label);
    r.inputs = std::move(inputs);
    return r;
}

TEST(CalculateRow, ShowsWhatTheResultLineShows)
{
    // With no flow typed, the flow is derived from the load and temperatures: 4.18 kW over 95 − 59
    // = 36 degrees is expected to give the flow text "100".
    RowInputs derived = run("", "0.053");
    derived.supplyTemperature = "95";
    derived.returnTemperature = "59";
    derived.load = "4.18";
    // A copy of the derived case that differs only in a whitespace flow, so it must derive the
    // same flow.
    RowInputs blankFlow = derived;
    blankFlow.flow = " "; // the flow field's initial text
    // A load set beside a typed flow; the typed flow is used and the load is ignored.
    RowInputs typedWins = run("1000", "0.068");
    typedWins.load = "4.18";

    // Each case gives the expected flow text, kept exactly as typed with blanks included, whether
    // it was derived, and the shown velocity, loss per metre, run loss and full line.
    const struct {
        const char* name;
        RowInputs inputs;
        const char* flow;
        bool derived;
        sheet::ShownResults shown;
    } rows[] = {
        {"typed-flow", run("1000", "0.068"), "1000", false,
            {"0.08", "1.4", "0.42", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"}},
        {"single-run", run("1000", "0.068", "100", "单"), "1000", false,
            {"0.08", "1.4", "0.21", "V=0.08M/S   R=1.4Pa/M    P=0.21KPa"}},
        {"empty-flow-is-derived", derived, "100", true,
            {"0.01", "0.04", "0.01", "V=0.01M/S   R=0.04Pa/M    P=0.01KPa"}},
        {"blank-flow-is-derived", blankFlow, "100", true,
            {"0.01", "0.04", "0.01", "V=0.01M/S   R=0.04Pa/M    P=0.01KPa"}},
        {"typed-flow-wins-over-load", typedWins, "1000", false,
            {"0.08", "1.4", "0.42", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"}},
        {"flow-with-blanks-kept", run(" 1000 ", "0.068"), " 1000 ", false,
            {"0.08", "1.4", "0.42", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"}},
        // A length of 0 (advice only) and a coefficient of 0 are runs like any other.
        {"length-zero", run("1000", "0.068", "0"), "1000", false,
            {"0.08", "1.4", "0", "V=0.08M/S   R=1.4Pa/M    P=0KPa"}},
        {"coefficient-zero",
            [] {
                // Immediately invoked lambdas let a case change one field of the run defaults
                // inside the array initializer.
                RowInputs in = run("1000", "0.068");
                in.coefficient = "0";
                return in;
            }(),
            "1000", false, {"0.08", "1.4", "0", "V=0.08M/S   R=1.4Pa/M    P=0KPa"}},
        // The temperatures of a typed flow are not the flow's: nothing is derived from them.
        {"typed-flow-ignores-temperatures",
            [] {
                RowInputs in = run("1000", "0.068");
                in.supplyTemperature = "70";
                in.returnTemperature = "95";
                return in;
            }(),
            "1000", false, {"0.08", "1.4", "0.42", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const sheet::RowOutcome outcome = sheet::calculateRow(r.inputs, "indoor");
        // ASSERT ends the whole test at the first case that does not calculate, since the checks
        // after it would compare empty values.
        ASSERT_TRUE(outcome.calculates());
        EXPECT_FALSE(outcome.failure);
        EXPECT_EQ(outcome.flow, r.flow);
        EXPECT_EQ(outcome.flowDerived, r.derived);
        EXPECT_EQ(outcome.shown, r.shown);
    }
}

TEST(CalculateRow, SaysWhyARowDoesNotCalculate)
{
    // Default inputs fail before any pipe figure: the derivation finds no number in the load and
    // reports a Conversion failure on Load.
    RowInputs emptyLoad; // a new row: empty flow, empty load
    // The return temperature is set to 95 while supply keeps its default; this case expects
    // DivisionByZero on SupplyTemperature rather than the Implausible kind that a supply below
    // return gets.
    RowInputs equalTemperatures = run("", "0.068");
    equalTemperatures.load = "100";
    equalTemperatures.returnTemperature = "95";
    // A null status text means the case only checks that the text is non-empty.
    const struct {
        const char* name;
        RowInputs inputs;
        FailureKind kind;
        InputField field;
        const char* statusZh;
        const char* statusEn;
    } rows[] = {
        {"load-empty", emptyLoad, FailureKind::Conversion, InputField::Load, "“负荷(KW)”未填写数值。",
            nullptr},
        {"diameter-zero", run("1000", "0"), FailureKind::Implausible, InputField::Diameter,
            "“管径(m)”为零，无法计算流速。", "diameter is zero"},
        {"flow-negative", run("-1000", "0.068"), FailureKind::Implausible, InputField::Flow,
            "“管道流量（Kg/H）”为负值，管道流量必须大于零。", "flow is negative"},
        {"diameter-negative", run("1000", "-0.068"), FailureKind::Implausible, InputField::Diameter,
            "“管径(m)”为负值，管径必须大于零。", "diameter is negative"},
        {"density-negative",
            [] {
                RowInputs in = run("1000", "0.068");
                in.density = "-983.25";
                return in;
            }(),
            FailureKind::Implausible, InputField::Density, "“介质密度（Kg/m3)”为负值，介质密度必须大于零。",
            "density is negative"},
        {"length-negative", run("1000", "0.068", "-100"), FailureKind::Implausible, InputField::Length,
            "“管长(M)”为负值，管长不能小于零。", "length is negative"},
        {"coefficient-negative",
            [] {
                RowInputs in = run("1000", "0.068");
                in.coefficient = "-1.5";
                return in;
            }(),
            FailureKind::Implausible, InputField::Coefficient,
            "“局部阻力系数”为负值，局部阻力系数不能小于零。", "coefficient is negative"},
        {"derived-supply-below-return",
            [] {
                RowInputs in = run("", "0.068");
                in.supplyTemperature = "70";
                in.returnTemperature = "95";
                in.load = "4.18";
                return in;
            }(),
            FailureKind::Implausible, InputField::SupplyTemperature,
            "“供水温度”不高于“回水温度”，供水温度须高于回水温度才能由负荷计算管道流量。",
            "supply temperature not above return"},
        {"derived-load-negative",
            [] {
                // A whitespace flow still takes the derived path, so the negative load is what
                // gets reported.
                RowInputs in = run(" ", "0.068");
                in.load = "-4.18";
                return in;
            }(),
            FailureKind::Implausible, InputField::Load, "“负荷(KW)”为负值，负荷必须大于零。",
            "load is negative"},
        {"flow-not-a-number", run("abc", "0.068"), FailureKind::Conversion, InputField::Flow, nullptr,
            "flow is not a number"},
        {"equal-temperatures", equalTemperatures, FailureKind::DivisionByZero, InputField::SupplyTemperature,
            nullptr, nullptr},
        {"roughness-in-millimetres",
            [] {
                // A roughness of 0.2 on a 0.02125 m diameter is expected to leave the solver
                // without convergence, reported against Roughness.
                RowInputs in = run("1000", "0.02125");
                in.roughness = "0.2";
                return in;
            }(),
            FailureKind::NoConvergence, InputField::Roughness, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const sheet::RowOutcome outcome = sheet::calculateRow(r.inputs, "indoor");
        EXPECT_FALSE(outcome.calculates());
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->kind(), r.kind);
        EXPECT_EQ(outcome.failure->field(), r.field);
        // A failed row shows no figures at all, not partial ones.
        EXPECT_EQ(outcome.shown, sheet::ShownResults{});
        EXPECT_FALSE(outcome.statusZh.empty());
        EXPECT_FALSE(outcome.statusEn.empty());
        if (r.statusZh) {
            EXPECT_EQ(outcome.statusZh, r.statusZh);
        }
        if (r.statusEn) {
            EXPECT_EQ(outcome.statusEn, r.statusEn);
        }
    }
}

// ".01575" without a leading zero still matches DN15. A diameter not in the list gets no nominal
// size but is still judged. An unknown profile still calculates but leaves both status texts
// empty.
TEST(CalculateRow, NamesTheListedSizeAndJudgesItAgainstTheProfile)
{
    const struct {
        const char* name;
        const char* diameter;
        const char* profile;
        const char* nominal;
        const char* statusZh;
        const char* statusEn;
    } rows[] = {
        {"initial-text-without-leading-zero", ".01575", "indoor", "DN15", "流速超限", "velocity-over"},
        {"list-text", "0.027", "indoor", "DN25", "比摩阻超限", "loss-over"},
        {"other-profile", "0.027", "network-branch", "DN25", "符合", "within"},
        {"typed-diameter-has-no-size", "0.0275", "indoor", "", "比摩阻超限", "loss-over"},
        {"unknown-profile", "0.027", "from-a-later-version", "DN25", "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Only flow and diameter are set, so the loss figures come from the default density,
        // roughness and coefficient.
        RowInputs in;
        in.flow = "1000";
        in.diameter = r.diameter;
        const sheet::RowOutcome outcome = sheet::calculateRow(in, r.profile);
        ASSERT_TRUE(outcome.calculates());
        EXPECT_EQ(outcome.nominalSize, r.nominal);
        EXPECT_EQ(outcome.statusZh, r.statusZh);
        EXPECT_EQ(outcome.statusEn, r.statusEn);
    }
}

// A row's material names its diameter with the series' label, and says so when
// the series does not have it; the limits are the nearest steel size's, as in the
// assistant.
TEST(CalculateRow, NamesTheSizeInTheRowsMaterial)
{
    // When the size is not in the material's series or the material is unknown, the status texts
    // join the profile verdict and a note, separated by "；" in Chinese and "; " in English. A
    // failing row shows only its failure text.
    const struct {
        const char* name;
        const char* material;
        const char* diameter;
        const char* nominal;
        const char* statusZh;
        const char* statusEn;
    } rows[] = {
        {"steel-form-by-id", "steel-form", "0.027", "DN25", "比摩阻超限", "loss-over"},
        {"empty-is-steel-form", "", "0.027", "DN25", "比摩阻超限", "loss-over"},
        {"steel-form-typed-diameter-as-before", "", "0.0275", "", "比摩阻超限", "loss-over"},
        {"plastic-size", "ppr-s3.2", "0.029", "dn40×5.5", "符合", "within"},
        {"plastic-size-written-otherwise", "ppr-s3.2", ".029", "dn40×5.5", "符合", "within"},
        {"not-a-size-of-the-series", "ppr-s3.2", "0.027", "", "比摩阻超限；管径不是“PP-R 管 S3.2”的规格",
            "loss-over; not a size of ppr-s3.2"},
        {"unknown-material", "pvc-u", "0.027", "", "比摩阻超限；未知管材 pvc-u",
            "loss-over; unknown material pvc-u"},
        {"failure-says-only-why", "ppr-s3.2", "0", "", "“管径(m)”为零，无法计算流速。", "diameter is zero"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        RowInputs in;
        in.flow = "1000";
        in.diameter = r.diameter;
        // The third argument is passed as nullptr; the fourth is the material id, and empty is
        // expected to act as the steel form.
        const sheet::RowOutcome outcome = sheet::calculateRow(in, "indoor", nullptr, r.material);
        EXPECT_EQ(outcome.nominalSize, r.nominal);
        EXPECT_EQ(outcome.statusZh, r.statusZh);
        EXPECT_EQ(outcome.statusEn, r.statusEn);
    }

    // Choosing another material recalculates the row.
    sheet::Sheet s;
    // With no material and a 0.029 diameter, the steel form has no size for it, so the nominal
    // size starts empty.
    sheet::Row row;
    row.inputs.flow = "1000";
    row.inputs.diameter = "0.029";
    s.appendRow(row);
    EXPECT_EQ(s.row(0).outcome.nominalSize, "");
    // setMaterial recalculates, so the plastic series' label appears without any other edit.
    s.setMaterial(0, "ppr-s3.2");
    EXPECT_EQ(s.row(0).outcome.nominalSize, "dn40×5.5");
}

// Replays the example of sheet.h.
TEST(ShownResults, TakesTheFiguresFromTheLine)
{
    // Each figure is the text between its "=" and its unit, with negatives and exponents kept as
    // written; a line that does not parse keeps only the line itself.
    const struct {
        const char* name;
        const char* line;
        sheet::ShownResults shown;
    } rows[] = {
        {"result-line", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa",
            {"0.08", "1.4", "0.42", "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"}},
        {"negative-and-exponent", "V=-0.5M/S   R=1E-05Pa/M    P=0KPa",
            {"-0.5", "1E-05", "0", "V=-0.5M/S   R=1E-05Pa/M    P=0KPa"}},
        {"empty", "", {"", "", "", ""}},
        {"not-a-result-line", "V=1", {"", "", "", "V=1"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sheet::shownResults(r.line), r.shown);
    }
}

TEST(Totals, AddLengthsAndTheLossesOfTheRowsThatCalculate)
{
    // The water column is kPa divided by 9.80665, which the waterColumnM check below also relies
    // on.
    EXPECT_DOUBLE_EQ(sheet::waterColumnMetres(9.80665), 1); // the header's example

    sheet::Sheet s;
    // Lengths of 100 + 50 from the rows that calculate, plus 30 from the zero-diameter row, give
    // 180, so a failed row still adds a numeric length; "m" is not a number and adds nothing. Loss
    // comes only from the two calculating rows: 0.42 + 0.105, the second being a single 50 m run.
    s.appendRow(row("1", run("1000", "0.068", "100")));
    s.appendRow(row("2", run("1000", "0.068", "50", "单")));
    s.appendRow(row("bad", run("1000", "0", "30")));
    s.appendRow(row("no-length", run("1000", "0.068", "m")));
    const sheet::Totals totals = s.totals();
    EXPECT_DOUBLE_EQ(totals.lengthM, 180);
    const double loss = s.row(0).outcome.result->runLoss + s.row(1).outcome.result->runLoss;
    EXPECT_DOUBLE_EQ(totals.pressureLossKpa, loss);
    EXPECT_NEAR(totals.pressureLossKpa, 0.42 + 0.105, 0.01);
    EXPECT_DOUBLE_EQ(totals.waterColumnM, loss / 9.80665);
    // Both the zero-diameter row and the row with a non-numeric length count as failed.
    EXPECT_EQ(totals.calculatedRows, 2u);
    EXPECT_EQ(totals.failedRows, 2u);
}

// Four rows labelled a to d share the same calculating inputs, so labels() starts as "abcd".
class SheetEdits : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* label : {"a", "b", "c", "d"})
            m_sheet.appendRow(row(label, run("1000", "0.068")));
    }

    std::string labels() const
    {
        std::string text;
        for (const sheet::Row& r : m_sheet.rows())
            text += r.label;
        return text;
    }

    sheet::Sheet m_sheet;
};

TEST_F(SheetEdits, MoveRemoveAndInsertKeepTheOrder)
{
    // moveRow takes the row out and inserts it at the target index: "abcd" becomes "bcad", then
    // "bcad" becomes "dbca"; moving a row to its own index changes nothing.
    m_sheet.moveRow(0, 2);
    EXPECT_EQ(labels(), "bcad");
    m_sheet.moveRow(3, 0);
    EXPECT_EQ(labels(), "dbca");
    m_sheet.moveRow(1, 1);
    EXPECT_EQ(labels(), "dbca");
    // removeRows(start, count) returns the removed rows in sheet order.
    const std::vector<sheet::Row> removed = m_sheet.removeRows(1, 2);
    EXPECT_EQ(labels(), "da");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].label + removed[1].label, "bc");
    // Inserting c at index 2 of "da" gives "dac", then b at 0 gives "bdac".
    m_sheet.insertRow(2, removed[1]);
    m_sheet.insertRow(0, removed[0]);
    EXPECT_EQ(labels(), "bdac");
}

TEST_F(SheetEdits, EveryRowThatEntersIsRecalculated)
{
    // A row that enters with a stale outcome line gets its outcome recomputed on replaceRow.
    sheet::Row stale = row("e", run("1000", "0.068"));
    stale.outcome.shown.line = "left over";
    m_sheet.replaceRow(1, stale);
    EXPECT_EQ(m_sheet.row(1).outcome.shown.line, "V=0.08M/S   R=1.4Pa/M    P=0.42KPa");

    m_sheet.setInputs(2, run("1000", "0.068", "100", "单"));
    EXPECT_EQ(m_sheet.row(2).outcome.shown.runLoss, "0.21");
    m_sheet.setInputs(2, run("1000", "0"));
    EXPECT_FALSE(m_sheet.row(2).outcome.calculates());

    // Changing the label leaves the row calculating.
    m_sheet.setLabel(3, "编号 3");
    EXPECT_EQ(m_sheet.row(3).label, "编号 3");
    EXPECT_TRUE(m_sheet.row(3).outcome.calculates());

    // At 1.4 Pa/m the indoor profile judges the loss as under; setProfileId re-judges every row,
    // and an unknown profile clears the status.
    EXPECT_EQ(m_sheet.row(0).outcome.statusEn, "loss-under"); // 1.4 Pa/m
    m_sheet.setProfileId("from-a-later-version");
    EXPECT_EQ(m_sheet.row(0).outcome.statusEn, "");
}

TEST_F(SheetEdits, RecordedResultsThatDifferAreFlagged)
{
    // Rows without a recorded line count as unchanged.
    EXPECT_EQ(m_sheet.changedRows(), 0u); // nothing recorded yet
    sheet::Row taken = row("e", run("1000", "0.068"));
    taken.recordedLine = "V=0.08M/S   R=1.4Pa/M    P=0.42KPa";
    m_sheet.appendRow(taken);
    // The recorded line equals the computed one, so the row is unchanged.
    EXPECT_FALSE(m_sheet.row(4).changed());

    taken.recordedLine = "V=0.09M/S   R=1.4Pa/M    P=0.42KPa";
    m_sheet.replaceRow(4, taken);
    EXPECT_TRUE(m_sheet.row(4).changed());
    EXPECT_EQ(m_sheet.changedRows(), 1u);

    // recordResults copies each row's shown line into recordedLine, which clears every flag.
    m_sheet.recordResults();
    EXPECT_EQ(m_sheet.changedRows(), 0u);
    EXPECT_EQ(m_sheet.row(0).recordedLine, m_sheet.row(0).outcome.shown.line);
}

} // namespace
