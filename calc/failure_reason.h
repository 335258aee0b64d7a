#pragma once

#include "calc/calc_failure.h"

#include <string>
#include <string_view>

namespace calc {

// What is wrong with the input a calculation failure names, in the designer's terms.
enum class FailureReason {
    // The field holds nothing but blanks (the load and flow fields start so).
    Empty,
    // The field text is not a number: letters, commas, two full stops, "inf" ...
    NotANumber,
    // The text is a number once its full-width digits, full stop, minus or plus
    // (or the ideographic full stop) are read as their half-width forms: it was
    // typed with a Chinese input method in full-width mode.
    FullWidth,
    // A diameter, density or flow that is zero (or so small that a step divides by
    // zero), or a load of zero for a derived flow (implausibleInput).
    Zero,
    // A negative value: a roughness, or a diameter under a positive roughness, that
    // the calculation cannot take; or a value implausibleInput finds that is
    // not zero (a negative flow, load, density, length, coefficient ...).
    Negative,
    // Equal supply and return temperatures: no temperature difference to divide by.
    EqualTemperatures,
    // A flow derived from the load with a supply temperature not above the return
    // one (implausibleInput): the flow would come out negative.
    SupplyNotAboveReturn,
    // A number too large for a double (1e999), or a step that overflows (no field named).
    OutOfRange,
    // The friction-factor search gave up: a roughness too large for the diameter.
    NoConvergence,
};

// Why `failure` happened. `fieldText` is the UTF-8 text of the field the failure
// names ("" when it names none); only a conversion failure and a zero need it.
//
//   Conversion, Load, ""        -> Empty        Conversion, Flow, "1,5" -> NotANumber
//   Conversion, Diameter, "０.０６８" -> FullWidth    DivisionByZero, Diameter, "0" -> Zero
//   DivisionByZero, SupplyTemperature, "70" -> EqualTemperatures
FailureReason failureReason(const CalcFailure& failure, std::string_view fieldText);

// One sentence in simplified Chinese (UTF-8) that names the field by the caption
// the window shows above it and says what is wrong:
//
//   Conversion, Load, "" -> "“负荷(KW)”未填写数值。"
//   DivisionByZero, Diameter, "0" -> "“管径(m)”为零，无法计算流速。"
std::string failureMessageZh(const CalcFailure& failure, std::string_view fieldText);

// The same in English, lower case, for the command line:
//
//   DivisionByZero, Diameter, "0" -> "diameter is zero"
//   Conversion, Flow, "abc" -> "flow is not a number"
std::string failureMessageEn(const CalcFailure& failure, std::string_view fieldText);

} // namespace calc
