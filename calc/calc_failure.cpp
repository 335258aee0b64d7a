#include "calc/calc_failure.h"

#include <string>

namespace calc {

std::string_view failureKindName(FailureKind kind) noexcept
{
    switch (kind) {
    case FailureKind::Conversion:
        return "conversion failure";
    case FailureKind::DivisionByZero:
        return "division by zero";
    case FailureKind::OverflowOrInvalid:
        return "overflow or invalid operation";
    case FailureKind::InvalidArgument:
        return "invalid argument";
    case FailureKind::NoConvergence:
        return "friction factor search did not converge";
    }
    return "unknown failure";
}

CalcFailure::CalcFailure(FailureKind kind)
    : std::runtime_error(std::string(failureKindName(kind)))
    , m_kind(kind)
{
}

} // namespace calc
