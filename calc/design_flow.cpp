#include "calc/design_flow.h"

#include "calc/checked_math.h"
#include "calc/number_text.h"

namespace calc {

std::string designFlow(const FlowFields& fields)
{
    constexpr double kSecondsPerHour = 3600; // kW -> kJ/h
    constexpr double kSpecificHeat = 4.18;   // kJ/(kg K)

    const double t1 = ParseFieldNumber(fields.supplyTemperature);
    const double t2 = ParseFieldNumber(fields.returnTemperature);
    const double deltaT = checked::sub(t1, t2);

    double q = ParseFieldNumber(fields.load);
    q = checked::mul(q, kSecondsPerHour);
    q = checked::div(q, kSpecificHeat);
    const double g = checked::div(q, deltaT);
    return FormatFieldNumber(g);
}

} // namespace calc
