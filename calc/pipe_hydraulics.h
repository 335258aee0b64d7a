#pragma once

#include "calc/number_text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// The texts of the seven fields the hydraulics are computed from.
struct PipeFields {
    std::string_view flow;        // G, kg/h
    std::string_view diameter;    // d, inner diameter, m
    std::string_view density;     // rho, kg/m3
    std::string_view roughness;   // K, absolute roughness, m (read only for turbulent flow)
    std::string_view length;      // L, m
    std::string_view coefficient; // zeta, local-resistance multiplier on the friction loss
    std::string_view runCount;    // UTF-8; only the exact text "双" (double run) doubles P
};

// Everything one hydraulic calculation finds; the window shows only `line`.
struct PipeResult {
    double velocity = 0;     // v, m/s, unrounded
    double reynolds = 0;     // Re
    double lambda = 0;       // Darcy friction factor
    int searchPasses = 0;    // passes of the friction-factor search; 0 on the laminar path
    double specificLoss = 0; // R, Pa/m, unrounded
    double runLoss = 0;      // P, kPa, unrounded, doubled for a double run
    std::string line;        // "V=<v>M/S   R=<R>Pa/M    P=<P>KPa", each rounded to hundredths
};

// The friction-factor search gives up after this many passes. It tries 0.001,
// 0.002, ... so its last try is a friction factor of 1.0, ten times the largest
// Colebrook value of any real pipe.
inline constexpr int kMaxSearchPasses = 1000;

// The longest result line: three figures of at most kMaxFieldNumberBytes between
// "V=", "M/S   R=", "Pa/M    P=" and "KPa" (23 bytes).
inline constexpr std::size_t kMaxResultLineBytes = 23 + 3 * kMaxFieldNumberBytes;

// floor((x + 0.005) * 100) / 100 on doubles: half up for positive values, and the
// same formula for negative ones. Works on the stored double, so 1.005 (stored
// just below it) gives 1. Throws CalcFailure(OverflowOrInvalid) when a step is
// not finite.
//
//   1.234 -> 1.23    0.125 -> 0.13    -0.126 -> -0.13    1.005 -> 1
double RoundHundredths(double x);

// Velocity, friction factor, specific friction loss and run loss of a pipe run.
//
//   v   = G * 1.2732 / d / d / 3600 / rho          (1.2732 stands for 4/pi)
//   Re  = d * v / 2.95e-7
//   lambda = 64 / Re below Re 2320; from 2320 on the first of 0.001, 0.002, ...
//         (built by repeated addition) at which the Colebrook residual
//         F = 1/sqrt(lambda) + 2 log10(K / 3.72 / d + 2.51 / Re / sqrt(lambda))
//         is below 0.001
//   R   = lambda / d * v^2 * rho / 2               (Pa/m)
//   P   = L * R * zeta / 1000, times 2 for "双"    (kPa)
//
// Each value is converted just before its first use, each arithmetic step is
// checked, and the first failing step decides the failure. Throws CalcFailure,
// naming the input it concerns:
//   Conversion        a field that is read is not a number (the roughness is not
//                     read on the laminar path): that field;
//   DivisionByZero    a zero diameter or density (that field), or a zero flow
//                     (Re = 0: the flow);
//   OverflowOrInvalid 0 / 0, named as the zero divisor above; or a step that is
//                     infinite (no field);
//   InvalidArgument   the logarithm in the search of a value that is not positive:
//                     a negative roughness (the roughness), or a positive roughness
//                     over a negative diameter (the diameter);
//   NoConvergence     the search found no friction factor in kMaxSearchPasses:
//                     the roughness, typically typed in millimetres.
//
//   {"1000", "0.068", "983.25", "0.0002", "100", "1.5", "双"}
//       -> "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"  (lambda 0.032, 32 passes)
//   the same with "单" -> "V=0.08M/S   R=1.4Pa/M    P=0.21KPa"
//   {"100", "0.053", "983.25", "mm", "100", "1.5", "双"}
//       -> "V=0.01M/S   R=0.04Pa/M    P=0.01KPa"  (laminar, roughness unread)
PipeResult pipeHydraulics(const PipeFields& fields);

// The result line alone: pipeHydraulics(fields).line.
std::string pipeResultLine(const PipeFields& fields);

} // namespace calc
