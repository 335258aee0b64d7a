#pragma once

#include "calc/pipe_hydraulics.h"

#include <optional>
#include <string_view>
#include <utility>

namespace design {

// The same pipe with water at the mean of the supply and return temperatures
// instead of the typed density and the fixed viscosity 2.95e-7 m2/s.
struct RealWater {
    double density = 0;            // kg/m3, IAPWS-IF97 at 0.3 MPa
    double kinematicViscosity = 0; // m2/s, IAPWS 2008
    double velocity = 0;           // m/s, with 4/pi (not 1.2732)
    double reynolds = 0;
    double lambda = 0;            // exact: 64/Re below 2320, Colebrook from 2320
    double specificLoss = 0;      // Pa/m
    double differencePercent = 0; // (this specific loss - the form's) / the form's * 100
};

// Everything the assistant shows about the pipe the form calculates.
struct PipeDetails {
    calc::PipeResult result;     // exactly what the form computes and shows
    bool laminar = false;        // Re below 2320 (the form then uses 64 / Re)
    double lambdaExact = 0;      // 64/Re when laminar; the exact Colebrook solution otherwise
    double deviationPercent = 0; // (form's lambda - exact) / exact * 100; 0 when laminar
    // The temperature the typed density corresponds to (4..130 degrees C), if any.
    std::optional<double> densityTemperature;
    // (T1 + T2) / 2 when both temperature texts are numbers.
    std::optional<double> meanTemperature;
    // Water at the mean temperature, when it lies within 1..130 degrees C and the
    // pipe's calculation with it is finite.
    std::optional<RealWater> realWater;
};

// Calculates the pipe as the form does (calc::pipeHydraulics on the same texts)
// and adds the exact friction factor and, given the supply and return temperature
// texts, the water at their mean temperature. Throws calc::CalcFailure exactly as
// calc::pipeHydraulics does; the temperatures never make it throw (a text that is
// not a number just leaves the mean temperature unknown).
//
//   {"1000", "0.068", "983.25", "0.0002", ...}, {"95", "70"}
//       -> Re 17930.78, lambda 0.032 (32 passes), exact 0.03182767 (+0.54 %),
//          density 983.25 at 60.09 degrees C; mean 82.5 degrees C, 970.317 kg/m3,
//          3.5385e-7 m2/s, Re 15148.4, specific loss 1.447 Pa/m (+3.36 %)
PipeDetails pipeDetails(const calc::PipeFields& fields,
    std::optional<std::pair<std::string_view, std::string_view>> temperatures = std::nullopt);

} // namespace design
