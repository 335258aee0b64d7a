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
    const double k = ParseFieldNumber(fields.roughness);
    double a = checked::div(k, kRoughnessDivisor);
    a = checked::div(a, d);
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
        const double logTerm = 2 * checked::ln(b + a) / ln10;
        const double residual = 1 / rootLambda + logTerm;
        if (residual < kSearchStep)
            return lambda;
        // Repeated addition, not passes * 0.001: the grid carries the rounding of each sum.
        lambda = lambda + kSearchStep;
    }
    throw CalcFailure(FailureKind::NoConvergence);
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
    double v = ParseFieldNumber(fields.flow);
    v = checked::mul(v, kFourOverPi);
    const double d = ParseFieldNumber(fields.diameter);
    v = checked::div(v, d);
    v = checked::div(v, d);
    v = checked::div(v, kSecondsPerHour);
    const double rho = ParseFieldNumber(fields.density);
    v = checked::div(v, rho);
    r.velocity = v;

    double re = checked::mul(d, v);
    re = checked::div(re, kViscosity);
    r.reynolds = re;

    // A negative flow gives a negative Re and takes the laminar path too.
    if (re < kCriticalReynolds)
        r.lambda = checked::div(kLaminarFactor, re);
    else
        r.lambda = frictionFactor(re, fields, d, r.searchPasses);

    double specific = checked::div(r.lambda, d);
    specific = checked::mul(checked::pow(v, 2), specific);
    specific = checked::mul(rho, specific);
    specific = checked::div(specific, 2);
    r.specificLoss = specific;

    double run = checked::mul(ParseFieldNumber(fields.length), specific);
    run = checked::mul(ParseFieldNumber(fields.coefficient), run);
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
