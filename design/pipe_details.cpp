/*
 * Runs the form's pipe calculation and adds comparisons to it. These are the exact friction factor
 * against the form's, the temperature the typed density matches, and, given supply and return
 * temperatures, the same pipe recomputed with water properties at their mean. Each later step
 * returns early when its inputs are missing, leaving the later optionals unset.
 */
#include "design/pipe_details.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "design/colebrook.h"
#include "design/water.h"

#include <cmath>
#include <numbers>

namespace design {
namespace {

constexpr double kCriticalReynolds = 2320;
constexpr double kRoughnessDivisor = 3.72;

double frictionFactor(double reynolds, double roughnessTerm)
{
    // Below 2320 the laminar value 64/Re is used, so Re 1600 gives 0.04; from 2320 on, the
    // Colebrook solution is used.
    return reynolds < kCriticalReynolds ? 64 / reynolds : exactFrictionFactor(reynolds, roughnessTerm);
}

} // namespace

PipeDetails pipeDetails(
    const calc::PipeFields& fields, std::optional<std::pair<std::string_view, std::string_view>> temperatures)
{
    PipeDetails details;
    // Runs first, so a calc::CalcFailure propagates before any other field is read.
    details.result = calc::pipeHydraulics(fields);
    const calc::PipeResult& r = details.result;
    details.laminar = r.reynolds < kCriticalReynolds;

    // The hydraulics succeeded, so every field it read is a number; the roughness
    // is read only on the turbulent path.
    const double d = calc::ParseFieldNumber(fields.diameter);
    const double flow = calc::ParseFieldNumber(fields.flow);
    const double density = calc::ParseFieldNumber(fields.density);
    const std::optional<double> roughness = calc::TryParseFieldNumber(fields.roughness);
    // NAN when the roughness text is not a number; a laminar run never uses it.
    const double roughnessTerm = roughness ? *roughness / kRoughnessDivisor / d : NAN;

    if (details.laminar) {
        details.lambdaExact = r.lambda;
    } else {
        details.lambdaExact = exactFrictionFactor(r.reynolds, roughnessTerm);
        // With the header's example, (0.032 - 0.03182767) / 0.03182767 * 100 is about +0.54.
        details.deviationPercent = (r.lambda - details.lambdaExact) / details.lambdaExact * 100;
    }
    details.densityTemperature = temperatureForDensity(density);

    if (!temperatures)
        return details;
    const std::optional<double> t1 = calc::TryParseFieldNumber(temperatures->first),
                                t2 = calc::TryParseFieldNumber(temperatures->second);
    if (!t1 || !t2)
        return details;
    // The mean is kept even when the water tables give nothing for it, so it can still be shown.
    details.meanTemperature = (*t1 + *t2) / 2;
    const std::optional<double> rho = waterDensity(*details.meanTemperature);
    const std::optional<double> nu = waterKinematicViscosity(*details.meanTemperature);
    if (!rho || !nu)
        return details;

    RealWater w;
    w.density = *rho;
    w.kinematicViscosity = *nu;
    // Flow per hour divided by 3600 gives flow per second, by density gives volume, and by the
    // area pi d^2 / 4 gives velocity: 1000 at 0.068 m and 970.317 kg/m3 gives about 0.0788 m/s and
    // Re about 15149.
    w.velocity = flow * 4 / std::numbers::pi / (d * d) / 3600 / w.density;
    w.reynolds = d * w.velocity / w.kinematicViscosity;
    // A turbulent run without a numeric roughness has no Colebrook term, so realWater stays unset.
    if (!(w.reynolds < kCriticalReynolds) && !roughness)
        return details;
    w.lambda = frictionFactor(w.reynolds, roughnessTerm);
    w.specificLoss = w.lambda / d * w.velocity * w.velocity * w.density / 2;
    w.differencePercent = (w.specificLoss - r.specificLoss) / r.specificLoss * 100;
    // A non-finite loss or difference leaves realWater unset instead of reporting it.
    if (std::isfinite(w.specificLoss) && std::isfinite(w.differencePercent))
        details.realWater = w;
    return details;
}

} // namespace design
