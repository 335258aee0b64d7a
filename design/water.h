#pragma once

#include <optional>

namespace design {

// Liquid water at 0.3 MPa (the pressure of a typical heating circuit), for 1 to
// 130 degrees C; below 0.3 MPa's boiling point of 133.5 degrees C throughout.

inline constexpr double kWaterMinCelsius = 1;
inline constexpr double kWaterMaxCelsius = 130;
inline constexpr double kWaterPressureMPa = 0.3;

// Density in kg/m3 from IAPWS-IF97 region 1 at 0.3 MPa; nullopt outside 1..130
// degrees C (or not a number).
//
//   60 -> 983.297    82.5 -> 970.317    95 -> 961.987
std::optional<double> waterDensity(double celsius);

// Kinematic viscosity in m2/s: the IAPWS 2008 dynamic viscosity (without the
// critical enhancement, which is 1 this far from the critical point) at the
// IAPWS-IF97 density, divided by that density; nullopt outside 1..130 degrees C.
//
//   60 -> 4.7401e-7    82.5 -> 3.5385e-7    95 -> 3.0889e-7
std::optional<double> waterKinematicViscosity(double celsius);

// The temperature in degrees C at which water at 0.3 MPa has the given density,
// from 4 to 130 degrees C (water is densest near 4 degrees C; below it a density
// has a second, colder temperature, which a heating circuit never has). nullopt for
// a density outside waterDensity(130) .. waterDensity(4).
//
//   983.297 -> 60.000    983.25 -> 60.092 (the density field's initial text)
std::optional<double> temperatureForDensity(double density);

} // namespace design
