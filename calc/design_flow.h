#pragma once

#include <string>
#include <string_view>

namespace calc {

// The texts of the three fields the flow is computed from, as the user typed them.
struct FlowFields {
    std::string_view supplyTemperature; // T1, degrees C
    std::string_view returnTemperature; // T2, degrees C
    std::string_view load;              // Q, kW
};

// The mass flow of water, in kg/h, that carries the load between the two
// temperatures: G = Q * 3600 / 4.18 / (T1 - T2), computed step by step in that
// order. Returns the flow as field text (FormatFieldNumber).
//
// The temperatures are converted before the load, so with a bad load and a bad
// temperature the temperature is reported. Throws CalcFailure, naming the field:
//   Conversion        a text is not a number (the load field starts empty): that field;
//   DivisionByZero    equal temperatures with a non-zero load: the supply temperature;
//   OverflowOrInvalid equal temperatures with a zero load (the supply temperature),
//                     or an infinite step (no field).
//
//   {"95", "59", "4.18"} -> "100"    {"95", "70", "4.18"} -> "144"
//   {"70", "95", "4.18"} -> "-144"
std::string designFlow(const FlowFields& fields);

} // namespace calc
