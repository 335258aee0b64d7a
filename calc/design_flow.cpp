#include "calc/design_flow.h"

#include "calc/checked_math.h"
#include "calc/number_text.h"

namespace calc {

std::string designFlow(const FlowFields& fields)
{
    constexpr double kSecondsPerHour = 3600; // kW -> kJ/h
    constexpr double kSpecificHeat = 4.18;   // kJ/(kg K)

    const double t1 = checked::read(fields.supplyTemperature, InputField::SupplyTemperature);
    const double t2 = checked::read(fields.returnTemperature, InputField::ReturnTemperature);
    // An overflowing difference has no single input to blame.
    const double deltaT = checked::sub(t1, t2);

    double q = checked::read(fields.load, InputField::Load);
    q = checked::mul(q, kSecondsPerHour);
    q = checked::div(q, kSpecificHeat);
    // A difference of doubles is zero only when they are equal; the supply
    // temperature stands for the pair.
    const double g = checked::div(q, deltaT, InputField::SupplyTemperature);
    return FormatFieldNumber(g);
}

} // namespace calc
