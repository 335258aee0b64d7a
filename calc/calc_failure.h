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
};

// A short English name of the kind, for a message that reports it.
std::string_view failureKindName(FailureKind kind) noexcept;

// The one exception that leaves the calculation core.
class CalcFailure : public std::runtime_error {
public:
    explicit CalcFailure(FailureKind kind);

    FailureKind kind() const noexcept { return m_kind; }

private:
    FailureKind m_kind;
};

} // namespace calc
