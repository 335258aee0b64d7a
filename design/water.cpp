/*
 * Turns a Celsius temperature into properties of liquid water at the fixed circuit pressure.
 * Density comes from a region-1 Gibbs polynomial, kinematic viscosity from a viscosity correlation
 * evaluated at that density, and temperatureForDensity inverts density by bisection. Every public
 * function goes through densityAt, which adds the Kelvin offset and fixes the pressure, and the
 * first two return nullopt outside the header's range.
 */
#include "design/water.h"

#include <array>
#include <cmath>

namespace design {
namespace {

constexpr double kKelvinOffset = 273.15;
constexpr double kGasConstant = 461.526; // J/(kg K), specific gas constant of IAPWS-IF97

// IAPWS-IF97 region 1: dimensionless Gibbs free energy gamma = sum n (7.1 - pi)^I (tau - 1.222)^J.
struct Region1Term {
    // Exponent of (7.1 - pi); since the derivative multiplies by i, rows with i 0 add nothing to
    // gammaPi.
    int i;
    int j;
    double n;
};
constexpr std::array<Region1Term, 34> kRegion1 = {{
    {0, -2, 0.14632971213167},
    {0, -1, -0.84548187169114},
    {0, 0, -0.37563603672040e1},
    {0, 1, 0.33855169168385e1},
    {0, 2, -0.95791963387872},
    {0, 3, 0.15772038513228},
    {0, 4, -0.16616417199501e-1},
    {0, 5, 0.81214629983568e-3},
    {1, -9, 0.28319080123804e-3},
    {1, -7, -0.60706301565874e-3},
    {1, -1, -0.18990068218419e-1},
    {1, 0, -0.32529748770505e-1},
    {1, 1, -0.21841717175414e-1},
    {1, 3, -0.52838357969930e-4},
    {2, -3, -0.47184321073267e-3},
    {2, 0, -0.30001780793026e-3},
    {2, 1, 0.47661393906987e-4},
    {2, 3, -0.44141845330846e-5},
    {2, 17, -0.72694996297594e-15},
    {3, -4, -0.31679644845054e-4},
    {3, 0, -0.28270797985312e-5},
    {3, 6, -0.85205128120103e-9},
    {4, -5, -0.22425281908000e-5},
    {4, -2, -0.65171222895601e-6},
    {4, 10, -0.14341729937924e-12},
    {5, -8, -0.40516996860117e-6},
    {8, -11, -0.12734301741641e-8},
    {8, -6, -0.17424871230634e-9},
    {21, -29, -0.68762131295531e-18},
    {23, -31, 0.14478307828521e-19},
    {29, -38, 0.26335781662795e-22},
    {30, -39, -0.11947622640071e-22},
    {31, -40, 0.18228094581404e-23},
    {32, -41, -0.93537087292458e-25},
}};

// Specific volume v = pi * gamma_pi * R T / p, with gamma_pi = d gamma / d pi.
double region1Density(double kelvin, double megapascal)
{
    const double pi = megapascal / 16.53;
    // Reduced temperature; at 60 degrees C, tau = 1386 / 333.15 ≈ 4.160, and at 0.3 MPa pi ≈
    // 0.01815.
    const double tau = 1386 / kelvin;
    double gammaPi = 0;
    for (const Region1Term& t : kRegion1)
        gammaPi -= t.n * t.i * std::pow(7.1 - pi, t.i - 1) * std::pow(tau - 1.222, t.j);
    // Multiplying by 1e6 turns megapascal into pascal, so the volume comes out in m3/kg; a zero
    // pressure would divide by zero.
    const double volume = pi * gammaPi * kGasConstant * kelvin / (megapascal * 1e6);
    return 1 / volume;
}

// IAPWS 2008 viscosity, mu = mu0(T) mu1(T, rho) in Pa s (reduced by 647.096 K,
// 322 kg/m3 and 1e-6 Pa s).
constexpr std::array<double, 4> kH0 = {1.67752, 2.20462, 0.6366564, -0.241605};
struct ViscosityTerm {
    int i;
    int j;
    double h;
};
constexpr std::array<ViscosityTerm, 21> kH1 = {{
    {0, 0, 0.520094},
    {1, 0, 0.850895e-1},
    {2, 0, -0.108374e1},
    {3, 0, -0.289555},
    {0, 1, 0.222531},
    {1, 1, 0.999115},
    {2, 1, 0.188797e1},
    {3, 1, 0.126613e1},
    {5, 1, 0.120573},
    {0, 2, -0.281378},
    {1, 2, -0.906851},
    {2, 2, -0.772479},
    {3, 2, -0.489837},
    {4, 2, -0.257040},
    {0, 3, 0.161913},
    {1, 3, 0.257399},
    {0, 4, -0.325372e-1},
    {3, 4, 0.698452e-1},
    {4, 5, 0.872102e-2},
    {3, 6, -0.435673e-2},
    {5, 6, -0.593264e-3},
}};

double dynamicViscosity(double kelvin, double density)
{
    const double t = kelvin / 647.096;
    const double rho = density / 322;
    double sum0 = 0;
    // The first factor is built from the sum of kH0[i] / t^i, evaluated from temperature alone.
    for (std::size_t i = 0; i < kH0.size(); ++i)
        sum0 += kH0[i] / std::pow(t, double(i));
    const double mu0 = 100 * std::sqrt(t) / sum0;
    double sum1 = 0;
    // Each term uses (1/t - 1)^i and (rho - 1)^j, which both vanish at the reducing point.
    for (const ViscosityTerm& term : kH1)
        sum1 += term.h * std::pow(1 / t - 1, term.i) * std::pow(rho - 1, term.j);
    const double mu1 = std::exp(rho * sum1);
    // The reduced viscosity is scaled by 1e-6 back to Pa s.
    return mu0 * mu1 * 1e-6;
}

// A NaN fails both comparisons, so it gives nullopt.
bool inRange(double celsius) { return celsius >= kWaterMinCelsius && celsius <= kWaterMaxCelsius; }

double densityAt(double celsius) { return region1Density(celsius + kKelvinOffset, kWaterPressureMPa); }

} // namespace

std::optional<double> waterDensity(double celsius)
{
    if (!inRange(celsius))
        return std::nullopt;
    return densityAt(celsius);
}

std::optional<double> waterKinematicViscosity(double celsius)
{
    if (!inRange(celsius))
        return std::nullopt;
    const double density = densityAt(celsius);
    return dynamicViscosity(celsius + kKelvinOffset, density) / density;
}

std::optional<double> temperatureForDensity(double density)
{
    // Starting at the density maximum keeps density strictly falling over the bracket, so
    // bisection has a single root.
    constexpr double kColdest = 4;
    double lo = kColdest, hi = kWaterMaxCelsius;
    // Written as a negation so that a NaN density also returns nullopt.
    if (!(density <= densityAt(lo) && density >= densityAt(hi)))
        return std::nullopt;
    // Density falls steadily from 4 to 130 degrees C: bisection to the last bit.
    for (int step = 0; step < 200 && hi - lo > 0; ++step) {
        const double mid = lo + (hi - lo) / 2;
        // When lo and hi are adjacent doubles, mid rounds onto one of them and the loop stops; 200
        // steps is only a cap.
        if (mid <= lo || mid >= hi)
            break;
        // A denser midpoint is colder than the target, so the target lies above it.
        if (densityAt(mid) > density)
            lo = mid;
        else
            hi = mid;
    }
    return lo + (hi - lo) / 2;
}

} // namespace design
