#include "calc/number_text.h"
#include "calc/pipe_hydraulics.h"
#include "design/pipe_series.h"
#include "design/sizing.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using design::SizeStatus;
using design::sizingTable;

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The form's initial texts with a flow of 1000 kg/h.
calc::PipeFields initialTexts(std::string_view diameter = ".01575")
{
    return {"1000", diameter, "983.25", "0.0002", "0", "1.5", kDouble};
}

design::LimitsProfile profile(const char* id)
{
    const auto profiles = design::builtinProfiles();
    return *design::findProfile(profiles, id);
}

std::vector<std::string> statuses(const design::SizingTable& table)
{
    std::vector<std::string> ids;
    for (const auto& row : table.rows)
        ids.emplace_back(design::statusId(row.status));
    return ids;
}

// Each row is what the form shows after choosing its diameter: the same line.
TEST(SizingTable, RowsAreTheFormsLinesForEachListedDiameter)
{
    const auto table = sizingTable(initialTexts(), profile("indoor"));
    const auto sizes = design::listedDiameters();
    ASSERT_EQ(table.rows.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto& row = table.rows[i];
        EXPECT_EQ(row.dn, sizes[i].dn);
        EXPECT_EQ(row.diameter, sizes[i].text);
        EXPECT_FALSE(row.typed);
        ASSERT_TRUE(row.result);
        EXPECT_EQ(row.result->line, calc::pipeResultLine(initialTexts(sizes[i].text)));
    }
    // ".01575" is the list's first entry written without its leading zero.
    EXPECT_TRUE(table.rows[0].current);
    EXPECT_FALSE(table.rows[1].current);
}

// The header's example and what each profile recommends for it.
TEST(SizingTable, WorkedExampleUnderEachProfile)
{
    const std::vector<std::string> indoor = {"velocity-over", "loss-over", "loss-over", "loss-under",
        "loss-under", "loss-under", "loss-under", "loss-under", "loss-under", "loss-under", "loss-under",
        "loss-under", "loss-under", "loss-under", "loss-under", "loss-under", "loss-under", "loss-under",
        "laminar"};
    const struct {
        const char* id;
        const char* recommended;
        std::vector<std::string> firstFour;
    } rows[] = {
        {"indoor", "DN32", {"velocity-over", "loss-over", "loss-over", "loss-under"}},
        {"indoor-quiet", "DN32", {"velocity-over", "velocity-over", "loss-over", "loss-under"}},
        {"network-main", "DN32", {"loss-over", "loss-over", "loss-over", "within"}},
        {"network-branch", "DN25", {"loss-over", "loss-over", "within", "within"}},
        {"international", "DN25", {"velocity-over", "loss-over", "within", "within"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto table = sizingTable(initialTexts(), profile(row.id));
        ASSERT_GE(table.recommended, 0);
        EXPECT_EQ(table.rows[table.recommended].dn, row.recommended);
        const auto ids = statuses(table);
        EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4), row.firstFour);
        EXPECT_EQ(ids.back(), "laminar");
    }
    EXPECT_EQ(statuses(sizingTable(initialTexts(), profile("indoor"))), indoor);
}

// The first status that applies wins; a loss under the economic range is advice
// and does not stop a size from being recommended.
TEST(SizingTable, StatusPrecedence)
{
    design::LimitsProfile p = profile("indoor");
    const auto r = calc::pipeHydraulics(initialTexts("0.027")); // v 0.49 m/s, R 159.58 Pa/m, turbulent
    const struct {
        const char* name;
        double maxVelocity;
        double maxLoss;
        double economicLow;
        SizeStatus status;
    } rows[] = {
        {"velocity-before-loss", 0.49, 159, 60, SizeStatus::VelocityOver},
        {"loss-over", 0.5, 159.5, 60, SizeStatus::LossOver},
        {"loss-under", 0.5, 160, 170, SizeStatus::LossUnder},
        {"within", 0.5, 160, 60, SizeStatus::Within},
        {"at-the-maxima-is-within", r.velocity, r.specificLoss, r.specificLoss, SizeStatus::Within},
    };
    for (const auto& row : rows) {
        p.maxVelocity.fill(row.maxVelocity);
        p.maxSpecificLoss = row.maxLoss;
        p.economicLow = row.economicLow;
        EXPECT_EQ(design::sizeStatus(r, 2, p), row.status) << row.name;
    }
    // Laminar comes after the maxima and before the economic advice.
    const auto laminar = calc::pipeHydraulics(initialTexts("0.616"));
    p.economicLow = 60;
    EXPECT_EQ(design::sizeStatus(laminar, 18, p), SizeStatus::Laminar);
    p.maxSpecificLoss = laminar.specificLoss / 2;
    EXPECT_EQ(design::sizeStatus(laminar, 18, p), SizeStatus::LossOver);
}

TEST(SizingTable, TypedDiameterGetsItsOwnRowOnTop)
{
    const struct {
        const char* name;
        const char* diameter;
        bool typedRow;
        SizeStatus typedStatus;
    } rows[] = {
        {"listed-text", "0.068", false, SizeStatus::Failed},
        {"listed-value-written-differently", "6.8e-2", false, SizeStatus::Failed},
        {"not-listed", "0.025", true, SizeStatus::LossOver},
        {"not-a-number", "0.0 3", true, SizeStatus::Failed},
        {"empty", "", true, SizeStatus::Failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto table = sizingTable(initialTexts(row.diameter), profile("indoor"));
        ASSERT_EQ(table.rows.size(), design::kListedDiameterCount + (row.typedRow ? 1 : 0));
        EXPECT_EQ(table.rows[0].typed, row.typedRow);
        int current = 0;
        for (const auto& r : table.rows)
            current += r.current;
        EXPECT_EQ(current, 1);
        if (row.typedRow) {
            EXPECT_EQ(table.rows[0].diameter, row.diameter);
            EXPECT_EQ(table.rows[0].status, row.typedStatus);
            EXPECT_EQ(table.rows[0].failure.has_value(), row.typedStatus == SizeStatus::Failed);
            // Only listed sizes are recommended.
            EXPECT_EQ(table.rows[table.recommended].dn, "DN32");
        }
    }
}

TEST(SizingTable, FailedRowsCarryTheirFailure)
{
    auto fields = initialTexts();
    fields.flow = " "; // the flow field's initial text
    const auto table = sizingTable(fields, profile("indoor"));
    EXPECT_EQ(table.recommended, -1);
    for (const auto& row : table.rows) {
        EXPECT_EQ(row.status, SizeStatus::Failed);
        ASSERT_TRUE(row.failure);
        EXPECT_EQ(row.failure->kind(), calc::FailureKind::Conversion);
        EXPECT_FALSE(row.result);
    }
    // A roughness in millimetres defeats the search in the smaller sizes only.
    fields = initialTexts();
    fields.roughness = "0.2";
    const auto rough = sizingTable(fields, profile("network-branch"));
    EXPECT_EQ(rough.rows[0].failure->kind(), calc::FailureKind::NoConvergence);
    EXPECT_GT(rough.recommended, 0);
}

} // namespace

namespace {

// The shortest text that reads back as exactly this double.
std::string exactText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

double velocityWithFlow(double flow, std::string_view diameter)
{
    const std::string text = exactText(flow);
    return calc::pipeHydraulics({text, diameter, "983.25", "0.0002", "0", "1.5", kDouble}).velocity;
}

// The flow whose velocity in the diameter comes out exactly `velocity`, found among
// the doubles next to the value the formula gives; 0 when no flow gives it exactly.
double flowAtVelocity(double velocity, std::string_view diameter)
{
    const double d = calc::ParseFieldNumber(diameter);
    double flow = velocity * 983.25 * 3600 * d * d / 1.2732;
    // The velocity never falls as the flow grows: step down below it, then up to it.
    while (velocityWithFlow(flow, diameter) >= velocity)
        flow = std::nextafter(flow, 0.0);
    while (velocityWithFlow(flow, diameter) < velocity)
        flow = std::nextafter(flow, INFINITY);
    return velocityWithFlow(flow, diameter) == velocity ? flow : 0;
}

const design::PipeSeries& steelForm() { return design::builtinSeries().front(); }

// A velocity exactly at the size's maximum is within it, for the recommendation as for
// the status; the next flow up is over it, and the recommendation moves one size up.
// No tolerance: the flow is the one whose calculated velocity is the maximum itself.
TEST(SizingTable, VelocityExactlyAtTheMaximumIsWithinBothWays)
{
    const design::LimitsProfile indoor = profile("indoor");
    constexpr std::size_t kDn400 = 15;
    ASSERT_EQ(design::listedDiameters()[kDn400].dn, "DN400");
    const double maxVelocity = indoor.maxVelocity[kDn400];
    const double atMaximum = flowAtVelocity(maxVelocity, "0.412");
    ASSERT_GT(atMaximum, 0) << "no flow gives exactly " << maxVelocity << " m/s";
    const double justAbove = std::nextafter(atMaximum, INFINITY);

    const struct {
        const char* name;
        double flow;
        bool velocityAbove;
        SizeStatus dn400;
        const char* recommended;
    } rows[] = {
        {"at-the-maximum", atMaximum, false, SizeStatus::Within, "DN400"},
        {"one-double-above", justAbove, true, SizeStatus::VelocityOver, "DN450"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string flow = exactText(row.flow);
        calc::PipeFields fields = initialTexts("0.412");
        fields.flow = flow;
        const auto table = sizingTable(fields, indoor);
        const design::SizingRow& dn400 = table.rows[kDn400];
        ASSERT_TRUE(dn400.result);
        EXPECT_EQ(dn400.result->velocity > maxVelocity, row.velocityAbove);
        EXPECT_EQ(dn400.result->velocity == maxVelocity, !row.velocityAbove);
        EXPECT_EQ(dn400.status, row.dn400);
        EXPECT_EQ(design::withinMaxima(*dn400.result, maxVelocity, indoor).velocity, !row.velocityAbove);
        ASSERT_GE(table.recommended, 0);
        EXPECT_EQ(table.rows[std::size_t(table.recommended)].dn, row.recommended);
        const auto size = design::recommendSize(fields, indoor, steelForm());
        ASSERT_TRUE(size);
        EXPECT_EQ(steelForm().sizes[*size].label, row.recommended);
    }
}

// The same for the specific loss: a maximum equal to a size's unrounded loss keeps
// it, one a double below passes it over.
TEST(SizingTable, SpecificLossExactlyAtTheMaximumIsWithinBothWays)
{
    design::LimitsProfile p = profile("indoor");
    p.maxVelocity.fill(100); // only the loss decides
    p.economicLow.reset();
    const auto dn32 = calc::pipeHydraulics(initialTexts("0.03575"));
    const struct {
        const char* name;
        double maxLoss;
        SizeStatus dn32;
        const char* recommended;
    } rows[] = {
        {"at-the-maximum", dn32.specificLoss, SizeStatus::Within, "DN32"},
        {"one-double-below", std::nextafter(dn32.specificLoss, 0.0), SizeStatus::LossOver, "DN40"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        p.maxSpecificLoss = row.maxLoss;
        const auto table = sizingTable(initialTexts(), p);
        EXPECT_EQ(table.rows[3].status, row.dn32);
        ASSERT_GE(table.recommended, 0);
        EXPECT_EQ(table.rows[std::size_t(table.recommended)].dn, row.recommended);
        const auto size = design::recommendSize(initialTexts(), p, steelForm());
        ASSERT_TRUE(size);
        EXPECT_EQ(steelForm().sizes[*size].label, row.recommended);
    }
}

// A run no pipe has fails every row with the reason, and nothing is recommended; a
// typed diameter that is not above zero fails its own row only.
TEST(SizingTable, ImplausibleInputsFailTheRowsTheyConcern)
{
    const calc::FlowFields reversed{"70", "95", "4.18"};
    const struct {
        const char* name;
        calc::PipeFields fields;
        const calc::FlowFields* derivedFrom;
        calc::InputField field;
    } rows[] = {
        {"negative-flow", {"-1000", "0.068", "983.25", "0.0002", "0", "1.5", kDouble}, nullptr,
            calc::InputField::Flow},
        {"negative-density", {"1000", "0.068", "-983.25", "0.0002", "0", "1.5", kDouble}, nullptr,
            calc::InputField::Density},
        {"negative-length", {"1000", "0.068", "983.25", "0.0002", "-10", "1.5", kDouble}, nullptr,
            calc::InputField::Length},
        {"derived-supply-below-return", {"-144", "0.068", "983.25", "0.0002", "0", "1.5", kDouble}, &reversed,
            calc::InputField::SupplyTemperature},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto table = sizingTable(row.fields, profile("indoor"), row.derivedFrom);
        EXPECT_EQ(table.recommended, -1);
        for (const auto& r : table.rows) {
            EXPECT_EQ(r.status, SizeStatus::Failed);
            ASSERT_TRUE(r.failure);
            EXPECT_EQ(r.failure->kind(), calc::FailureKind::Implausible);
            EXPECT_EQ(r.failure->field(), row.field);
        }
        EXPECT_FALSE(design::recommendSize(row.fields, profile("indoor"), steelForm(), row.derivedFrom));
    }

    const auto typed = sizingTable(initialTexts("-0.05"), profile("indoor"));
    ASSERT_TRUE(typed.rows[0].typed);
    ASSERT_TRUE(typed.rows[0].failure);
    EXPECT_EQ(typed.rows[0].failure->kind(), calc::FailureKind::Implausible);
    EXPECT_EQ(typed.rows[0].failure->field(), calc::InputField::Diameter);
    EXPECT_EQ(typed.rows[typed.recommended].dn, "DN32");
}

} // namespace
