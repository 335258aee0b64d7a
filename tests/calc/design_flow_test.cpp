/*
 * Checks calc::designFlow against tables: each row of the first test gives supply, return and load
 * texts and the exact flow text expected, and each row of the second names the FailureKind of the
 * CalcFailure the call must throw. Comparing the result as text checks the digits written, not
 * only the value: for the same load of 4.18, a difference of 36 K gives 100 and 25 K gives 144,
 * and swapping the temperatures gives -144.
 */
#include "calc/calc_failure.h"
#include "calc/design_flow.h"

#include <gtest/gtest.h>

namespace {

using calc::CalcFailure;
using calc::designFlow;
using calc::FailureKind;

// Replays the examples of design_flow.h too.
TEST(DesignFlow, WritesTheFlow)
{
    const struct {
        const char* name;
        calc::FlowFields fields;
        const char* flow;
    } rows[] = {
        {"to-59", {"95", "59", "4.18"}, "100"},
        {"to-70", {"95", "70", "4.18"}, "144"},
        {"return-above-supply", {"70", "95", "4.18"}, "-144"},
        {"hundred-kw", {"95", "70", "100"}, "3444.97607655502"},
        {"zero-load", {"95", "70", "0"}, "0"},
        {"blanks-and-exponent", {" 9.5e1 ", "70", " 1 "}, "34.4497607655502"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(designFlow(row.fields), row.flow);
    }
}

// The rows fix the order of reading: supply and return are read before the load, and the load
// before dividing, so equal temperatures with an empty load fail as Conversion, while with a zero
// load they fail as OverflowOrInvalid.
TEST(DesignFlow, FailsAtTheFirstBadStep)
{
    const struct {
        const char* name;
        calc::FlowFields fields;
        FailureKind kind;
    } rows[] = {
        {"load-starts-empty", {"95", "70", ""}, FailureKind::Conversion},
        {"supply-before-load", {"x", "70", "4.18"}, FailureKind::Conversion},
        {"return-before-load", {"95", "", "oops"}, FailureKind::Conversion},
        {"load-read-before-dividing", {"70", "70", ""}, FailureKind::Conversion},
        {"equal-temperatures", {"70", "70", "4.18"}, FailureKind::DivisionByZero},
        {"equal-temperatures-zero-load", {"70", "70.0", "0"}, FailureKind::OverflowOrInvalid},
        {"temperature-difference-overflows", {"1.7e308", "-1.7e308", "1"}, FailureKind::OverflowOrInvalid},
        {"load-overflows", {"95", "70", "1e306"}, FailureKind::OverflowOrInvalid},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            designFlow(row.fields);
            ADD_FAILURE() << "no failure";
        } catch (const CalcFailure& failure) {
            EXPECT_EQ(failure.kind(), row.kind);
        }
    }
}

} // namespace
