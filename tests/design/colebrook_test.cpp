#include "calc/pipe_hydraulics.h"
#include "design/colebrook.h"
#include "design/pipe_sizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using design::colebrookResidual;
using design::exactFrictionFactor;

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The roughness term in the order the stepped search forms it.
double roughnessTerm(double k, double d) { return k / 3.72 / d; }

// Reynolds numbers and friction factors worked out with 40 significant digits and
// the calculation's constants (density 983.25).
TEST(ExactFrictionFactor, MatchesFortyDigitReferenceValues)
{
    const struct {
        const char* name;
        const char* flow;
        const char* diameter;
        const char* roughness;
        double reynolds;
        double lambda;
    } rows[] = {
        {"worked-example", "1000", "0.068", "0.0002", 17930.7826161316, 0.0318276689405027},
        {"large-flow", "50000", "0.156", "0.0002", 390799.108300304, 0.0214912484599046},
        {"smooth-pipe", "20000", "0.106", "0.00005", 230055.324131500, 0.0184239703215951},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r =
            calc::pipeHydraulics({row.flow, row.diameter, "983.25", row.roughness, "100", "1.5", kDouble});
        EXPECT_NEAR(r.reynolds / row.reynolds, 1, 1e-13);
        const double exact =
            exactFrictionFactor(r.reynolds, roughnessTerm(std::stod(row.roughness), std::stod(row.diameter)));
        EXPECT_NEAR(exact / row.lambda, 1, 1e-13);
    }
}

// The header's worked examples, as written there.
TEST(ExactFrictionFactor, HeaderExamples)
{
    EXPECT_NEAR(exactFrictionFactor(17930.7826161316, 0.0002 / 3.72 / 0.068), 0.0318276689405027, 1e-16);
    EXPECT_NEAR(exactFrictionFactor(390799.108300304, 0.0002 / 3.72 / 0.156), 0.0214912484599046, 1e-16);
    EXPECT_NEAR(exactFrictionFactor(230055.324131500, 0.00005 / 3.72 / 0.106), 0.0184239703215951, 1e-16);
}

// Over every Reynolds number and roughness a heating pipe meets and far beyond,
// the result solves the equation to rounding: its residual is a few ulps of
// 1/sqrt(lambda) or, where that is tiny (a near 1), of the logarithm of a number near 1.
TEST(ExactFrictionFactor, SolvesTheEquationToRoundingEverywhere)
{
    const double roughnessTerms[] = {0, 1e-12, 1e-8, 1e-6, 1e-4, 1e-3, 0.01, 0.1, 1 / 3.72, 0.5, 0.9, 0.999};
    for (double re = 2320; re < 1e12; re *= 1.37) {
        for (double a : roughnessTerms) {
            const double lambda = exactFrictionFactor(re, a);
            ASSERT_TRUE(std::isfinite(lambda) && lambda > 0) << "Re " << re << " a " << a;
            const long double x = 1 / std::sqrt(static_cast<long double>(lambda));
            const long double residual = x + 2 * std::log10(a + 2.51L / re * x);
            EXPECT_LE(std::abs(residual), 8 * std::numeric_limits<double>::epsilon() * (1 + x))
                << "Re " << re << " a " << a;
        }
    }
}

TEST(ExactFrictionFactor, NaNWhereTheEquationHasNoRoot)
{
    const struct {
        const char* name;
        double reynolds;
        double roughnessTerm;
    } rows[] = {
        {"roughness-term-one", 1e5, 1},
        {"roughness-term-above-one", 1e5, 3},
        {"zero-reynolds", 0, 1e-3},
        {"negative-reynolds", -5000, 1e-3},
        {"infinite-reynolds", INFINITY, 1e-3},
        {"nan-roughness", 1e5, NAN},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(std::isnan(exactFrictionFactor(row.reynolds, row.roughnessTerm))) << row.name;
}

// The search steps 0.001 at a time and stops at the first grid value whose
// residual is below 0.001: it is at most one step above the exact value, and
// below it only where the residual is still under that tolerance.
TEST(ExactFrictionFactor, SteppedSearchStaysWithinOneStepOfIt)
{
    const double roughnesses[] = {0, 1e-6, 0.00005, 0.0002, 0.0005, 0.001, 0.003};
    int compared = 0, below = 0;
    for (const auto& size : design::listedDiameters()) {
        const double d = std::stod(std::string(size.text));
        for (double flow = 10; flow <= 2e6; flow *= 1.5) {
            for (double k : roughnesses) {
                const std::string g = std::to_string(flow), kText = std::to_string(k);
                const auto r = calc::pipeHydraulics({g, size.text, "983.25", kText, "100", "1.5", kDouble});
                if (r.reynolds < 2320)
                    continue;
                const double a = std::stod(kText) / 3.72 / d;
                const double exact = exactFrictionFactor(r.reynolds, a);
                SCOPED_TRACE(std::string(size.dn) + " G " + g + " K " + kText);
                EXPECT_LE(r.lambda - exact, 0.001 + 1e-12);
                if (r.lambda < exact) {
                    ++below;
                    EXPECT_LT(colebrookResidual(r.lambda, r.reynolds, a), 0.001);
                }
                ++compared;
            }
        }
    }
    // Both sides of the exact value occur, so both bounds were exercised.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(below, 0);
}

} // namespace
