#include "calc/pipe_hydraulics.h"

#include "calc/checked_math.h"
#include "calc/number_text.h"

#include <cmath>

namespace calc {
namespace {

constexpr double kFourOverPi = 1.2732; // deliberately this short: the results are tuned to it
constexpr double kSecondsPerHour = 3600;
constexpr double kViscosity = 2.95e-7; // kinematic viscosity of hot water, m2/s
constexpr double kCriticalReynolds = 2320;
constexpr double kLaminarFactor = 64;
constexpr double kSearchStep = 0.001; // first friction factor, step and residual bound
constexpr double kRoughnessDivisor = 3.72;
constexpr double kReynoldsCoefficient = 2.51;
constexpr std::string_view kDoubleRun = "\xE5\x8F\x8C"; // "双" in UTF-8

// The friction factor on the grid 0.001, 0.002, ... at which the Colebrook
// residual first falls below 0.001. The residual falls as lambda grows.
double frictionFactor(double reynolds, const PipeFields& fields, double d, int& passes)
{
    // The roughness term and the Reynolds coefficient do not change between passes;
    // computing them once gives the same doubles and the same first failure.
    const double k = checked::read(fields.roughness, InputField::Roughness);
    double a = checked::div(k, kRoughnessDivisor);
    a = checked::div(a, d);
    // The log's argument can only fall to zero or below when `a` is negative: a
    // negative roughness, or a positive one over a negative diameter (both
    // negative make `a` positive).
    const InputField negativeInput = k < 0 ? InputField::Roughness : InputField::Diameter;
    const double reynoldsTerm = checked::div(kReynoldsCoefficient, reynolds);
    const double ln10 = std::log(10.0);

    // Inside the search only the logarithm can fail: lambda stays in [0.001, 1.001],
    // so its root lies in [0.031, 1.001]; Re >= 2320 keeps the Reynolds term below
    // 0.0011 and b below 0.035; `a` is finite, so b + a is finite, and the log of a
    // finite positive number is at most 710 in magnitude. Every other step is
    // finite by these bounds, and testing it would only slow every pass.
    double lambda = kSearchStep;
    for (passes = 1; passes <= kMaxSearchPasses; ++passes) {
        const double rootLambda = std::pow(lambda, 0.5);
        const double b = reynoldsTerm / rootLambda;
        const double logTerm = 2 * checked::ln(b + a, negativeInput) / ln10;
        const double residual = 1 / rootLambda + logTerm;
        if (residual < kSearchStep)
            return lambda;
        // Repeated addition, not passes * 0.001: the grid carries the rounding of each sum.
        lambda = lambda + kSearchStep;
    }
    // A roughness this large for the diameter is almost always one typed in millimetres.
    throw CalcFailure(FailureKind::NoConvergence, InputField::Roughness);
}

} // namespace

double RoundHundredths(double x)
{
    double t = checked::add(x, 0.005);
    t = checked::mul(t, 100);
    t = checked::floor(t);
    return checked::div(t, 100);
}

PipeResult pipeHydraulics(const PipeFields& fields)
{
    PipeResult r;

    // Velocity as five separate steps; the order of the roundings matters.
    // A zero divisor names its field; an overflowing step names none.
    double v = checked::read(fields.flow, InputField::Flow);
    v = checked::mul(v, kFourOverPi);
    const double d = checked::read(fields.diameter, InputField::Diameter);
    v = checked::div(v, d, InputField::Diameter);
    v = checked::div(v, d, InputField::Diameter);
    v = checked::div(v, kSecondsPerHour);
    const double rho = checked::read(fields.density, InputField::Density);
    v = checked::div(v, rho, InputField::Density);
    r.velocity = v;

    double re = checked::mul(d, v);
    re = checked::div(re, kViscosity);
    r.reynolds = re;

    // A negative flow gives a negative Re and takes the laminar path too.
    if (re < kCriticalReynolds)
        r.lambda = checked::div(kLaminarFactor, re, InputField::Flow); // d and rho are not zero here
    else
        r.lambda = frictionFactor(re, fields, d, r.searchPasses);

    double specific = checked::div(r.lambda, d);
    specific = checked::mul(checked::pow(v, 2), specific);
    specific = checked::mul(rho, specific);
    specific = checked::div(specific, 2);
    r.specificLoss = specific;

    double run = checked::mul(checked::read(fields.length, InputField::Length), specific);
    run = checked::mul(checked::read(fields.coefficient, InputField::Coefficient), run);
    run = checked::div(run, 1000);
    if (fields.runCount == kDoubleRun)
        run = checked::mul(run, 2);
    r.runLoss = run;

    // Rounded in this order so that the first failing rounding is the specific loss.
    const double roundedR = RoundHundredths(specific);
    const double roundedP = RoundHundredths(run);
    const double roundedV = RoundHundredths(v);

    r.line.reserve(64);
    r.line.append("V=").append(FormatFieldNumber(roundedV)).append("M/S");
    r.line.append("   R=").append(FormatFieldNumber(roundedR)).append("Pa/M");
    r.line.append("    P=").append(FormatFieldNumber(roundedP)).append("KPa");
    return r;
}

std::string pipeResultLine(const PipeFields& fields) { return pipeHydraulics(fields).line; }

} // namespace calc
