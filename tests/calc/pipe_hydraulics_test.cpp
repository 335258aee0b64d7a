/*
 * Tests the pipe calculation, which reads a PipeFields set of texts and produces velocity,
 * Reynolds number, a friction factor found by a stepping search, and a result line of rounded
 * values. workedExample supplies a field set that calculates, and with() copies it and changes one
 * or two fields per row. The tests cover the result lines and which failure kind the first bad
 * step raises. They also check that the search bound of kMaxSearchPasses matches an unbounded
 * reference search bit for bit, and how RoundHundredths treats stored doubles.
 */
#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "calc/pipe_hydraulics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using calc::CalcFailure;
using calc::FailureKind;
using calc::PipeFields;
using calc::pipeHydraulics;
using calc::pipeResultLine;
using calc::RoundHundredths;

// The run count is compared as exact text. Only this exact string counts the run twice: kSingle, a
// typed "2", this text with a leading blank, or an empty field all halve P.
constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双
constexpr const char* kSingle = "\xE5\x8D\x95"; // 单

// The worked example: a 68 mm pipe carrying 1000 kg/h over 100 m, counted twice.
PipeFields workedExample() { return {"1000", "0.068", "983.25", "0.0002", "100", "1.5", kDouble}; }

// The worked example with some fields changed.
template <typename Change>
PipeFields with(Change change)
{
    // The lambda edits a copy, so each row starts from the unchanged worked example.
    PipeFields f = workedExample();
    change(f);
    return f;
}

// With ResultLines and RoundsTheStoredDouble, replays the examples of pipe_hydraulics.h.
TEST(PipeHydraulics, WorkedExampleFindsLambdaOnThe32ndPass)
{
    // The flow gives about 0.0778 m/s, shown as 0.08, and a Reynolds number on the turbulent side
    // of 2320.
    const auto result = pipeHydraulics(workedExample());
    EXPECT_EQ(result.line, "V=0.08M/S   R=1.4Pa/M    P=0.42KPa");
    EXPECT_EQ(result.searchPasses, 32);
    // Lambda starts at 0.001 and gains 0.001 per pass, so pass 32 ends near 0.032. The repeated
    // additions need not land on 0.032 exactly, hence the tolerance.
    EXPECT_NEAR(result.lambda, 0.032, 1e-15);
    EXPECT_GE(result.reynolds, 2320);
}

// With length 0 the loss P is 0. Flow 100 through 0.053 m is laminar, which never reads the
// roughness, so "mm" or an empty roughness still gives a line.
TEST(PipeHydraulics, ResultLines)
{
    const struct {
        const char* name;
        PipeFields fields;
        const char* line;
    } rows[] = {
        {"single-run-halves-p", with([](PipeFields& f) { f.runCount = kSingle; }),
            "V=0.08M/S   R=1.4Pa/M    P=0.21KPa"},
        {"typed-run-count-is-single", with([](PipeFields& f) { f.runCount = "2"; }),
            "V=0.08M/S   R=1.4Pa/M    P=0.21KPa"},
        {"double-with-blank-is-single", with([](PipeFields& f) { f.runCount = " \xE5\x8F\x8C"; }),
            "V=0.08M/S   R=1.4Pa/M    P=0.21KPa"},
        {"length-zero", with([](PipeFields& f) { f.length = "0"; }), "V=0.08M/S   R=1.4Pa/M    P=0KPa"},
        {"laminar", with([](PipeFields& f) { f.flow = "100", f.diameter = "0.053"; }),
            "V=0.01M/S   R=0.04Pa/M    P=0.01KPa"},
        {"laminar-ignores-bad-roughness",
            with([](PipeFields& f) { f.flow = "100", f.diameter = "0.053", f.roughness = "mm"; }),
            "V=0.01M/S   R=0.04Pa/M    P=0.01KPa"},
        {"laminar-ignores-empty-roughness",
            with([](PipeFields& f) { f.flow = "100", f.diameter = "0.053", f.roughness = ""; }),
            "V=0.01M/S   R=0.04Pa/M    P=0.01KPa"},
        {"whole-velocity", with([](PipeFields& f) {
             // 141400 kg/h through 0.1 m at density 1000 gives a velocity near 5.0008, written "5"
             // with no point after rounding.
             f.flow = "141400", f.diameter = "0.1", f.density = "1000", f.runCount = "";
         }),
            "V=5M/S   R=3001.02Pa/M    P=450.15KPa"},
        {"negative-flow", with([](PipeFields& f) { f.flow = "-1000"; }),
            "V=-0.08M/S   R=-0.16Pa/M    P=-0.05KPa"},
        {"diameter-without-leading-zero", with([](PipeFields& f) { f.diameter = ".068"; }),
            "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pipeResultLine(row.fields), row.line);
    }
}

// A negative flow gives a negative Reynolds number, which is below 2320, so the laminar path runs
// without any search and the roughness text is never parsed.
TEST(PipeHydraulics, NegativeFlowTakesTheLaminarPath)
{
    PipeFields f = workedExample();
    f.flow = "-1000";
    f.roughness = "not read";
    const auto result = pipeHydraulics(f);
    EXPECT_LT(result.reynolds, 0);
    EXPECT_EQ(result.searchPasses, 0);
}

// Each row names the kind the first failing step raises. A zero diameter fails before the bad
// density is read, and 0 over 0 is OverflowOrInvalid rather than division by zero. With both flow
// and diameter negative, velocity is negative and Reynolds positive, so the search runs with a
// negative roughness term and fails as InvalidArgument.
TEST(PipeHydraulics, FailsAtTheFirstBadStep)
{
    const struct {
        const char* name;
        PipeFields fields;
        FailureKind kind;
    } rows[] = {
        {"initial-flow-is-a-blank", with([](PipeFields& f) { f.flow = " "; }), FailureKind::Conversion},
        {"diameter-not-a-number", with([](PipeFields& f) { f.diameter = "."; }), FailureKind::Conversion},
        {"zero-diameter", with([](PipeFields& f) { f.diameter = "0"; }), FailureKind::DivisionByZero},
        {"zero-diameter-before-bad-density", with([](PipeFields& f) { f.diameter = "0", f.density = "x"; }),
            FailureKind::DivisionByZero},
        {"zero-flow-and-diameter", with([](PipeFields& f) { f.flow = "0", f.diameter = "0"; }),
            FailureKind::OverflowOrInvalid},
        {"zero-density", with([](PipeFields& f) { f.density = "0"; }), FailureKind::DivisionByZero},
        {"zero-flow-is-laminar-division", with([](PipeFields& f) { f.flow = "0"; }),
            FailureKind::DivisionByZero},
        {"velocity-overflows", with([](PipeFields& f) { f.flow = "1e308"; }), FailureKind::OverflowOrInvalid},
        {"turbulent-reads-roughness", with([](PipeFields& f) { f.roughness = "mm"; }),
            FailureKind::Conversion},
        {"roughness-before-length", with([](PipeFields& f) {
             // Both fields are bad, and the Conversion comes from the empty roughness, which the
             // search reads before the length.
             f.roughness = "";
             f.length = "x";
         }),
            FailureKind::Conversion},
        {"negative-roughness", with([](PipeFields& f) { f.roughness = "-0.5"; }),
            FailureKind::InvalidArgument},
        {"negative-flow-and-diameter",
            with([](PipeFields& f) { f.flow = "-1000", f.diameter = "-0.068", f.roughness = "0.01"; }),
            FailureKind::InvalidArgument},
        {"roughness-in-millimetres", with([](PipeFields& f) { f.diameter = "0.01575", f.roughness = "0.2"; }),
            FailureKind::NoConvergence},
        {"length-not-a-number", with([](PipeFields& f) { f.length = "1,5"; }), FailureKind::Conversion},
        {"run-loss-overflows", with([](PipeFields& f) { f.length = "1e308"; }),
            FailureKind::OverflowOrInvalid},
        {"coefficient-empty", with([](PipeFields& f) { f.coefficient = ""; }), FailureKind::Conversion},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Any CalcFailure is caught and its kind compared; a normal return counts as a failure for
        // that row.
        try {
            pipeHydraulics(row.fields);
            ADD_FAILURE() << "no failure";
        } catch (const CalcFailure& failure) {
            EXPECT_EQ(failure.kind(), row.kind) << failure.what();
        }
    }
}

// The search written the plain way, one conversion per read and no bound: the
// number of passes it needs, or 0 when it has not ended after `limit` passes;
// -1 for laminar flow, where there is no search.
int unboundedSearchPasses(const PipeFields& f, double& lambda, int limit)
{
    // Each step reparses the field and divides in the same order as the calculation. This makes
    // the doubles, and so the pass count and lambda, come out identical.
    double v = calc::ParseFieldNumber(f.flow) * 1.2732;
    v = v / calc::ParseFieldNumber(f.diameter) / calc::ParseFieldNumber(f.diameter) / 3600;
    v = v / calc::ParseFieldNumber(f.density);
    const double re = calc::ParseFieldNumber(f.diameter) * v / 2.95e-7;
    // Below 2320 there is no search, reported as -1.
    if (re < 2320)
        return -1;
    // Lambda grows by repeated addition, not by pass times 0.001, so the value compared bit for
    // bit carries the same rounding as the calculation's.
    lambda = 0.001;
    for (int pass = 1; pass <= limit; ++pass) {
        double a = calc::ParseFieldNumber(f.roughness) / 3.72;
        a = a / calc::ParseFieldNumber(f.diameter);
        const double b = 2.51 / re / std::pow(lambda, 0.5);
        const double residual = 1 / std::pow(lambda, 0.5) + (2 * std::log(b + a)) / std::log(10);
        // The search ends on the first pass whose residual falls below 0.001; the step that found
        // it leaves lambda unchanged.
        if (residual < 0.001)
            return pass;
        lambda = lambda + 0.001;
    }
    return 0;
}

// There are 72 field sets of three diameters, three flows and eight roughnesses. A set the
// reference finishes within kMaxSearchPasses must give the same pass count and lambda. One that
// needs more must fail as NoConvergence rather than give an answer.
TEST(PipeHydraulics, SearchBoundKeepsEveryAnswerWithinIt)
{
    // Roughnesses around the bound for the smallest listed diameter: 0.018546 m
    // ends on pass 1000, 0.018548 m would need more.
    const char* roughnesses[] = {
        "0.0002", "0.005", "0.0185", "0.018538", "0.018546", "0.018548", "0.0186", "0.02"};
    const char* diameters[] = {"0.01575", "0.068", "0.207"};
    const char* flows[] = {"1000", "50000", "900000"};
    int atTheBound = 0;
    int pastTheBound = 0;
    for (const char* d : diameters) {
        for (const char* g : flows) {
            for (const char* k : roughnesses) {
                const PipeFields f{g, d, "983.25", k, "100", "1.5", kDouble};
                SCOPED_TRACE(testing::Message() << "G=" << g << " d=" << d << " K=" << k);
                double expectedLambda = 0;
                // A limit of 5000 passes is large enough that the reference ends for every set,
                // which the next assertion checks.
                const int passes = unboundedSearchPasses(f, expectedLambda, 5000);
                ASSERT_NE(passes, 0) << "the reference search did not end either";
                ASSERT_NE(passes, -1) << "laminar: pick a larger flow";
                if (passes <= calc::kMaxSearchPasses) {
                    const auto result = pipeHydraulics(f);
                    EXPECT_EQ(result.searchPasses, passes);
                    EXPECT_EQ(result.lambda, expectedLambda); // bit for bit
                    // This counts the sets that end exactly on the bound, proving the bound itself
                    // is inclusive.
                    atTheBound += passes == calc::kMaxSearchPasses;
                } else {
                    ++pastTheBound;
                    try {
                        pipeHydraulics(f);
                        ADD_FAILURE() << "answered past the bound";
                    } catch (const CalcFailure& failure) {
                        EXPECT_EQ(failure.kind(), FailureKind::NoConvergence);
                    }
                }
            }
        }
    }
    EXPECT_GE(atTheBound, 1);   // the table really reaches the bound...
    EXPECT_GE(pastTheBound, 1); // ...and really passes it
}

TEST(PipeHydraulics, SearchThatWouldNeverEndFails)
{
    // A roughness four times the diameter: the residual never falls below 0.001.
    const PipeFields f{"1000", "0.01575", "983.25", "0.063", "100", "1.5", kDouble};
    // FAIL stops the test if the calculation returns, since there is nothing further to check.
    try {
        pipeHydraulics(f);
        FAIL() << "no failure";
    } catch (const CalcFailure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::NoConvergence);
    }
}

// Both sides are compared as written field text, so a negative zero from "tiny-negative" matches
// 0. Both 1.005 and 2.675 are stored slightly below their halves, yet one rounds down and the
// other up.
TEST(RoundHundredths, RoundsTheStoredDouble)
{
    const struct {
        const char* name;
        double x;
        double rounded;
    } rows[] = {
        {"down", 1.234, 1.23},
        {"half-up", 0.125, 0.13},
        {"stored-below-half", 1.005, 1},
        {"stored-below-half-rounds-up-anyway", 2.675, 2.68},
        {"negative-toward-zero", -0.123, -0.12},
        {"negative-away", -0.126, -0.13},
        {"tiny-negative", -0.004, 0},
        {"zero", 0, 0},
        {"subnormal", 1e-320, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(calc::FormatFieldNumber(RoundHundredths(row.x)), calc::FormatFieldNumber(row.rounded));
    }
    // A value near the top of the double range is refused with a CalcFailure instead of being
    // rounded.
    EXPECT_THROW(RoundHundredths(1e307), CalcFailure);
}

} // namespace
