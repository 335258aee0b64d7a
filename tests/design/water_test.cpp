/*
 * Checks the water property functions: density and kinematic viscosity give an empty optional
 * outside 1 to 130 °C, and temperatureForDensity maps a density back to its temperature. Results
 * are checked against a reference table, rounded spot values, the range edges and a round trip.
 */
#include "design/water.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using design::temperatureForDensity;
using design::waterDensity;
using design::waterKinematicViscosity;

// Made by make_water_table.py (python3-iapws): degrees C, kg/m3, m2/s at 0.3 MPa.
const struct {
    double celsius;
    double density;
    double viscosity;
} kReference[] = {
    {1.0, 1000.003271, 1.730603951e-06},
    {4.0, 1000.073689, 1.566863337e-06},
    {10.0, 999.7964386, 1.305987799e-06},
    {20.0, 998.2969534, 1.003244402e-06},
    {30.0, 995.7403797, 8.00628062e-07},
    {40.0, 992.3111741, 6.578136711e-07},
    {50.0, 988.1338693, 5.531253069e-07},
    {60.0, 983.2972072, 4.740080991e-07},
    {70.0, 977.8667195, 4.127437091e-07},
    {80.0, 971.8917096, 3.643527371e-07},
    {82.5, 970.3174592, 3.53848937e-07},
    {90.0, 965.4093707, 3.25493476e-07},
    {95.0, 961.9869147, 3.088850773e-07},
    {100.0, 958.4473453, 2.938488674e-07},
    {110.0, 951.0253752, 2.6776783e-07},
    {120.0, 943.1563778, 2.460462989e-07},
    {130.0, 934.847131, 2.277885889e-07},
};

TEST(Water, MatchesIapwsTable)
{
    for (const auto& row : kReference) {
        SCOPED_TRACE(row.celsius);
        // Asserted first so the dereferences below never touch an empty optional.
        ASSERT_TRUE(waterDensity(row.celsius) && waterKinematicViscosity(row.celsius));
        // The table keeps 10 significant digits.
        EXPECT_NEAR(*waterDensity(row.celsius) / row.density, 1, 1e-9);
        EXPECT_NEAR(*waterKinematicViscosity(row.celsius) / row.viscosity, 1, 1e-9);
    }
}

TEST(Water, HeaderExamples)
{
    EXPECT_NEAR(*waterDensity(60), 983.297, 0.0005);
    EXPECT_NEAR(*waterDensity(82.5), 970.317, 0.0005);
    EXPECT_NEAR(*waterDensity(95), 961.987, 0.0005);
    EXPECT_NEAR(*waterKinematicViscosity(60), 4.7401e-7, 0.00005e-7);
    EXPECT_NEAR(*waterKinematicViscosity(82.5), 3.5385e-7, 0.00005e-7);
    EXPECT_NEAR(*waterKinematicViscosity(95), 3.0889e-7, 0.00005e-7);
    EXPECT_NEAR(*temperatureForDensity(983.297), 60, 0.0005);
    // 983.25 kg/m3 is a little below the 60 °C density of 983.297, so the temperature comes out
    // just above 60.
    EXPECT_NEAR(*temperatureForDensity(983.25), 60.092, 0.0005);
}

TEST(Water, NoValueOutsideOneToOneHundredThirtyDegrees)
{
    for (double celsius : {0.999, 130.001, -10.0, 200.0, double(NAN), double(INFINITY)}) {
        EXPECT_FALSE(waterDensity(celsius)) << celsius;
        EXPECT_FALSE(waterKinematicViscosity(celsius)) << celsius;
    }
}

TEST(Water, TemperatureForDensityInvertsDensity)
{
    // Starts at 4 °C because the table's density falls steadily from there on (1000.0737 at 4 °C
    // against 1000.0033 at 1 °C), so each density maps to one temperature.
    for (double celsius = 4; celsius <= 130; celsius += 0.7)
        EXPECT_NEAR(*temperatureForDensity(*waterDensity(celsius)), celsius, 1e-9) << celsius;
    // Repeated additions of 0.7 need not land exactly on 130, so the upper end is checked on its
    // own.
    EXPECT_NEAR(*temperatureForDensity(*waterDensity(130)), 130, 1e-9);
}

TEST(Water, TemperatureForDensityRefusesDensitiesWaterDoesNotHave)
{
    // 1000.1 lies above the 4 °C peak, and 934.8 lies below the 130 °C density of 934.847.
    for (double density : {1000.1, 1200.0, 934.8, 0.0, -983.25, double(NAN)})
        EXPECT_FALSE(temperatureForDensity(density)) << density;
}

} // namespace
