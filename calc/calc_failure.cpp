/*
 * Gives each FailureKind and InputField a short English name, and builds CalcFailure. Its what()
 * text is the kind's name alone, while the kind and the field are kept as members for the message
 * builders to read.
 */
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
    case FailureKind::Implausible:
        return "implausible input";
    }
    // Each enumerator has its own case, so this is reached only by a FailureKind holding a value
    // outside them, such as one cast from an integer.
    return "unknown failure";
}

std::string_view inputFieldName(InputField field) noexcept
{
    switch (field) {
    case InputField::None:
        return "";
    case InputField::SupplyTemperature:
        return "supply temperature";
    case InputField::ReturnTemperature:
        return "return temperature";
    case InputField::Load:
        return "load";
    case InputField::Flow:
        return "flow";
    case InputField::Diameter:
        return "diameter";
    case InputField::Density:
        return "density";
    case InputField::Roughness:
        return "roughness";
    case InputField::Length:
        return "length";
    case InputField::Coefficient:
        return "coefficient";
    }
    // As above, only an InputField value outside the enumerators gets here.
    return "";
}

// The field is not part of the runtime_error text; a caller that needs it reads field().
CalcFailure::CalcFailure(FailureKind kind, InputField field)
    : std::runtime_error(std::string(failureKindName(kind)))
    , m_kind(kind)
    , m_field(field)
{
}

} // namespace calc
