/*
 * Checks pipeDetails, which runs the form's own pipe calculation and adds detail to its result.
 * The detail is the exact friction factor and the stepped factor's deviation from it, plus a
 * recalculation with real water at the mean of the supply and return temperatures when those allow
 * one. Temperatures are optional, and failures are the calculation's own CalcFailure.
 */
#include "calc/calc_failure.h"
#include "design/pipe_details.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

using design::pipeDetails;
using Temperatures = std::pair<std::string_view, std::string_view>;

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

calc::PipeFields workedExample() { return {"1000", "0.068", "983.25", "0.0002", "100", "1.5", kDouble}; }

// The header's example.
TEST(PipeDetails, WorkedExample)
{
    const auto d = pipeDetails(workedExample(), Temperatures{"95", "70"});
    // The form's line is unchanged by the extra detail.
    EXPECT_EQ(d.result.line, "V=0.08M/S   R=1.4Pa/M    P=0.42KPa");
    EXPECT_FALSE(d.laminar);
    EXPECT_EQ(d.result.searchPasses, 32);
    EXPECT_NEAR(d.lambdaExact, 0.0318276689405027, 1e-16);
    // The stepped search gives 0.032, which is about 0.54 per cent above the exact 0.0318277.
    EXPECT_NEAR(d.deviationPercent, (0.032 / 0.0318276689405027 - 1) * 100, 1e-9);
    EXPECT_NEAR(*d.densityTemperature, 60.092, 0.0005);
    // The mean is (95 + 70) / 2 = 82.5.
    EXPECT_EQ(*d.meanTemperature, 82.5);
    ASSERT_TRUE(d.realWater);
    EXPECT_NEAR(d.realWater->density, 970.317, 0.0005);
    EXPECT_NEAR(d.realWater->kinematicViscosity, 3.5385e-7, 0.00005e-7);
    EXPECT_NEAR(d.realWater->reynolds, 15148.4, 0.05);
    EXPECT_NEAR(d.realWater->specificLoss, 1.447, 0.0005);
    EXPECT_NEAR(d.realWater->differencePercent, 3.364, 0.0005);
}

TEST(PipeDetails, LaminarPipeUsesSixtyFourOverRe)
{
    auto fields = workedExample();
    // A tenth of the flow brings the Reynolds number below the turbulent range, so the pipe is
    // laminar.
    fields.flow = "100";
    fields.roughness = "mm"; // unread on the laminar path, as in the form
    const auto d = pipeDetails(fields, Temperatures{"95", "70"});
    EXPECT_TRUE(d.laminar);
    // On the laminar path there is no stepped factor to compare, so the exact factor is the
    // result's own and the deviation is zero.
    EXPECT_EQ(d.lambdaExact, d.result.lambda);
    EXPECT_EQ(d.deviationPercent, 0);
    ASSERT_TRUE(d.realWater);
    EXPECT_NEAR(d.realWater->lambda, 64 / d.realWater->reynolds, 1e-15);
}

TEST(PipeDetails, TemperaturesOnlyAddWhatTheyCan)
{
    const struct {
        const char* name;
        std::optional<Temperatures> temperatures;
        bool mean;
        bool water;
    } rows[] = {
        {"none-given", std::nullopt, false, false},
        {"supply-not-a-number", Temperatures{"", "70"}, false, false},
        {"mean-above-130", Temperatures{"150", "120"}, true, false},
        {"mean-below-1", Temperatures{"1", "0"}, true, false},
        {"mean-at-130", Temperatures{"140", "120"}, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto d = pipeDetails(workedExample(), row.temperatures);
        EXPECT_EQ(d.result.line, "V=0.08M/S   R=1.4Pa/M    P=0.42KPa");
        EXPECT_EQ(d.meanTemperature.has_value(), row.mean);
        EXPECT_EQ(d.realWater.has_value(), row.water);
    }
}

TEST(PipeDetails, FailsAsTheFormsCalculationDoes)
{
    auto fields = workedExample();
    fields.diameter = "0";
    try {
        pipeDetails(fields, Temperatures{"95", "70"});
        ADD_FAILURE() << "no failure";
    } catch (const calc::CalcFailure& f) {
        // A zero diameter fails as a division by zero, not as an implausible value.
        EXPECT_EQ(f.kind(), calc::FailureKind::DivisionByZero);
    }
    fields = workedExample();
    fields.roughness = "0.1"; // as large as the diameter allows: the search gives up
    // With no temperatures given, the failure still comes from the form's calculation.
    EXPECT_THROW(pipeDetails(fields), calc::CalcFailure);
}

} // namespace
