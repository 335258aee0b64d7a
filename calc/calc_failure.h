#pragma once

#include <stdexcept>
#include <string_view>

namespace calc {

// Why a calculation could not finish. A failed calculation writes nothing, so the
// window keeps whatever it showed before.
enum class FailureKind {
    // A field text is not a number: ParseFieldNumber rejected it, or its value is
    // too large for a double (1e999).
    Conversion,
    // A non-zero value divided by zero: equal supply and return temperatures, a
    // zero diameter or density, a zero flow on the laminar path.
    DivisionByZero,
    // A step whose result is infinite or not a number, including zero divided by
    // zero (equal temperatures with a zero load, a zero flow with a zero diameter).
    OverflowOrInvalid,
    // The logarithm of a value that is not positive, or a power that cannot be
    // taken (a negative roughness, or a negative diameter with a negative flow).
    InvalidArgument,
    // The friction-factor search ended its last allowed pass without converging:
    // the roughness is as large as the diameter allows or larger, typically a
    // roughness typed in millimetres.
    NoConvergence,
    // A value the calculation could take but no pipe run of a heating network has,
    // found by implausibleInput (calc/run_checks.h) before calculating: a flow, diameter or
    // density not above zero, a negative roughness, length or coefficient, or, for a
    // flow derived from the load, a load not above zero or a supply temperature not
    // above the return one. The failure names that input.
    Implausible,
};

// The input a failure concerns: the field being converted, or the input behind
// the failing step. None where no single input is to blame (a step that overflows).
enum class InputField {
    None,
    SupplyTemperature, // Textt1, degrees C
    ReturnTemperature, // Textt2, degrees C
    Load,              // Textload1, kW
    Flow,              // Textf, kg/h
    Diameter,          // ComD, m
    Density,           // Textr, kg/m3
    Roughness,         // textk, m
    Length,            // Textlen, m
    Coefficient,       // Textr1
};

// A short English name of the kind, for a message that reports it.
std::string_view failureKindName(FailureKind kind) noexcept;

// A short English name of the input ("supply temperature", "flow", ...; "" for None).
std::string_view inputFieldName(InputField field) noexcept;

// The one exception that leaves the calculation core.
class CalcFailure : public std::runtime_error {
public:
    explicit CalcFailure(FailureKind kind, InputField field = InputField::None);

    FailureKind kind() const noexcept { return m_kind; }
    InputField field() const noexcept { return m_field; }

private:
    FailureKind m_kind;
    InputField m_field;
};

} // namespace calc
