#pragma once

namespace design {

// The Darcy friction factor lambda that solves the Colebrook equation
//
//   1/sqrt(lambda) = -2 log10(a + 2.51 / (Re sqrt(lambda)))
//
// to machine precision, where a = roughnessTerm = K / 3.72 / d is the roughness
// term as the form's stepped search computes it (K absolute roughness, d inner
// diameter, both in m) and Re the Reynolds number as the form computes it (with
// its viscosity 2.95e-7 m2/s). The same equation the stepped search solves on the
// grid 0.001, 0.002, ..., solved here exactly.
//
// Solved for x = 1/sqrt(lambda) by Newton's method from the Swamee-Jain estimate,
// kept inside a bracket of the root (bisection whenever a step would leave it), so
// it ends in a few steps and never runs more than a fixed number of them. The
// residual x + 2 log10(a + b x) rises with x and is concave, so the root is unique.
//
// A root exists for Re > 0 and a < 1, including a negative roughness as long as
// the logarithm stays defined near the root. Returns NaN when there is none:
// a >= 1 (the stepped search does not converge either), Re <= 0, or an argument
// that is not finite. Re below 2320 is solved too; the form uses 64 / Re there.
//
//   (17930.7826161316, 0.0002 / 3.72 / 0.068) -> 0.0318276689405027
//   (390799.108300304, 0.0002 / 3.72 / 0.156) -> 0.0214912484599046
//   (230055.324131500, 0.00005 / 3.72 / 0.106) -> 0.0184239703215951
double exactFrictionFactor(double reynolds, double roughnessTerm);

// The residual of the Colebrook equation as the stepped search writes it:
// 1/sqrt(lambda) + 2 log10(a + 2.51 / Re / sqrt(lambda)). Zero at the exact
// friction factor, falling as lambda grows.
double colebrookResidual(double lambda, double reynolds, double roughnessTerm);

} // namespace design
