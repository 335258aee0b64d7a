#pragma once

// Arithmetic steps that test their result the way every calculation step must:
// a division by zero, a result that is not finite, and a logarithm or power
// outside its domain each end the calculation with a CalcFailure.

#include "calc/calc_failure.h"
#include "calc/number_text.h"

#include <cmath>
#include <string_view>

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

// `divisor` names the input that made b zero, for the failure to carry.
inline double div(double a, double b, InputField divisor = InputField::None)
{
    if (b == 0) {
        // 0 / 0 has no value at all; any other number over zero is a division by zero.
        throw CalcFailure(
            a == 0 || std::isnan(a) ? FailureKind::OverflowOrInvalid : FailureKind::DivisionByZero, divisor);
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

// `culprit` names the input that made x negative, for the failure to carry.
inline double ln(double x, InputField culprit = InputField::None)
{
    if (!(x > 0))
        throw CalcFailure(FailureKind::InvalidArgument, culprit);
    return finite(std::log(x));
}

// ParseFieldNumber on the text of `field`; a failure names that field.
inline double read(std::string_view text, InputField field)
{
    try {
        return ParseFieldNumber(text);
    } catch (const CalcFailure& failure) {
        throw CalcFailure(failure.kind(), field);
    }
}

inline double floor(double x) { return finite(std::floor(x)); }

} // namespace calc::checked
