#pragma once

// Arithmetic steps that test their result the way every calculation step must:
// a division by zero, a result that is not finite, and a logarithm or power
// outside its domain each end the calculation with a CalcFailure.

#include "calc/calc_failure.h"

#include <cmath>

namespace calc::checked {

inline double finite(double x)
{
    if (!std::isfinite(x))
        throw CalcFailure(FailureKind::OverflowOrInvalid);
    return x;
}

inline double add(double a, double b) { return finite(a + b); }
inline double sub(double a, double b) { return finite(a - b); }
inline double mul(double a, double b) { return finite(a * b); }

inline double div(double a, double b)
{
    if (b == 0) {
        // 0 / 0 has no value at all; any other number over zero is a division by zero.
        throw CalcFailure(
            a == 0 || std::isnan(a) ? FailureKind::OverflowOrInvalid : FailureKind::DivisionByZero);
    }
    return finite(a / b);
}

inline double pow(double base, double exponent)
{
    // A negative base has no real power for a fractional exponent.
    if (base < 0 && exponent != std::floor(exponent))
        throw CalcFailure(FailureKind::InvalidArgument);
    return finite(std::pow(base, exponent));
}

inline double ln(double x)
{
    if (!(x > 0))
        throw CalcFailure(FailureKind::InvalidArgument);
    return finite(std::log(x));
}

inline double floor(double x) { return finite(std::floor(x)); }

} // namespace calc::checked
