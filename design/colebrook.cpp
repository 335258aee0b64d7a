#include "design/colebrook.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace design {
namespace {

constexpr double kReynoldsCoefficient = 2.51;
constexpr int kMaxSteps = 100; // each step at least halves the bracket when Newton is refused
const double kTwoOverLn10 = 2 / std::log(10.0);

} // namespace

double colebrookResidual(double lambda, double reynolds, double roughnessTerm)
{
    const double root = std::sqrt(lambda);
    return 1 / root + 2 * std::log10(roughnessTerm + kReynoldsCoefficient / reynolds / root);
}

double exactFrictionFactor(double reynolds, double roughnessTerm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double a = roughnessTerm;
    if (!std::isfinite(reynolds) || !std::isfinite(a) || reynolds <= 0 || a >= 1)
        return nan;
    const double b = kReynoldsCoefficient / reynolds;
    if (b == 0)
        return nan;

    // g(x) = x + 2 log10(a + b x) with x = 1/sqrt(lambda); g' > 0 and g'' < 0.
    auto g = [&](double x) { return x + kTwoOverLn10 * std::log(a + b * x); };
    auto slope = [&](double x) { return 1 + kTwoOverLn10 * b / (a + b * x); };

    // Bracket: g -> -inf at the edge of the logarithm's domain (x = -a/b, or 0 when
    // a >= 0 and b x alone is inside the domain); g(x) > 0 once x is large enough.
    double lo = std::max(0.0, -a / b);
    double width = 1;
    double hi = lo + width;
    while (!(g(hi) > 0)) {
        lo = hi;
        width *= 2;
        hi = lo + width;
        if (!std::isfinite(hi))
            return nan;
    }

    // Swamee-Jain with the same constants as the start: within a few per cent.
    double x = hi;
    if (a >= 0) {
        const double sj = -2 * std::log10(a + 5.74 / 2.51 * b * std::pow(reynolds, 0.1));
        if (sj > lo && sj < hi)
            x = sj;
    }

    for (int step = 0; step < kMaxSteps; ++step) {
        const double gx = g(x);
        if (gx == 0)
            break;
        if (gx < 0)
            lo = x;
        else
            hi = x;
        double next = x - gx / slope(x);
        // Refuse a step that leaves the bracket (or the logarithm's domain).
        if (!(next > lo && next < hi))
            next = lo + (hi - lo) / 2;
        if (std::abs(next - x) <= 2 * std::numeric_limits<double>::epsilon() * x) {
            x = next;
            break;
        }
        x = next;
    }
    return 1 / (x * x);
}

} // namespace design
