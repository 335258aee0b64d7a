#pragma once

#include <cmath>

namespace bench {

struct BareResult {
    double v;
    double r;
    double p;
    int passes;
};

inline double roundHundredths(double x) { return std::floor((x + 0.005) * 100) / 100; }

// The hydraulic calculation on doubles, step for step as the core does it, with
// nothing else: no text, no checks, no bound on the search. The floor the core
// is measured against.
inline BareResult bareHydraulics(
    double g, double d, double rho, double k, double length, double zeta, bool twice)
{
    const double v = g * 1.2732 / d / d / 3600 / rho;
    const double re = d * v / 2.95e-7;
    double lambda = 64 / re;
    int passes = 0;
    if (re >= 2320) {
        const double a = k / 3.72 / d;
        lambda = 0.001;
        for (passes = 1;; ++passes) {
            const double root = std::pow(lambda, 0.5);
            if (1 / root + 2 * std::log(2.51 / re / root + a) / std::log(10.0) < 0.001)
                break;
            lambda += 0.001;
        }
    }
    const double r = rho * (std::pow(v, 2) * (lambda / d)) / 2;
    double p = zeta * (length * r) / 1000;
    if (twice)
        p *= 2;
    return {roundHundredths(v), roundHundredths(r), roundHundredths(p), passes};
}

} // namespace bench
