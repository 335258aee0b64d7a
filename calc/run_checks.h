#pragma once

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"

#include <optional>

namespace calc {

// The first input of a flow derivation that the calculation would take but no
// heating circuit has, as a CalcFailure of kind Implausible naming it; nullopt when
// there is none. Looked at in the order designFlow reads them, a text that is not a
// number ends the checks with no finding (the calculation reports it first):
//   a supply temperature not above the return one  SupplyTemperature
//   a load not above zero                          Load
//
//   {"70", "95", "4.18"} -> Implausible, SupplyTemperature ("supply temperature not above return")
//   {"95", "70", "-10"}  -> Implausible, Load ("load is negative")
//   {"95", "70", "abc"}  -> nullopt (designFlow says the load is not a number)
std::optional<CalcFailure> implausibleFlowInput(const FlowFields& fields);

// The first input of a run that the calculation would take but no pipe run has, as
// a CalcFailure of kind Implausible naming it; nullopt when there is none. `fields`
// are the texts the hydraulics read, the flow as calculated with (typed or derived);
// `derivedFrom`, for a flow derived from the load, the texts it was derived from
// (nullptr for a typed flow), which are looked at first, as implausibleFlowInput
// does.
//
// The inputs are looked at in the order pipeHydraulics reads them, and a text that
// is not a number ends the checks with no finding, since the calculation reports it
// first; only the roughness, which the laminar path never reads, is passed over
// instead. Found:
//   a flow, diameter or density not above zero           that input
//   a roughness, length or coefficient below zero        that input
// A length of 0 and a coefficient of 0 are allowed (a fitting without pipe, a
// straight run).
//
//   {"-1000", "0.068", "983.25", "0.0002", "100", "1.5", "双"} -> Implausible, Flow ("flow is negative")
//   {"1000", "0.068", "983.25", "0.0002", "0", "0", "双"}      -> nullopt
//   {"1000", "0.068", "-983.25", "0.0002", "-100", ...}       -> Implausible, Density
std::optional<CalcFailure> implausibleInput(
    const PipeFields& fields, const FlowFields* derivedFrom = nullptr);

// Throws the failure implausibleInput finds, if any: the run is then reported as
// one that does not calculate, for the same reason everywhere.
void checkRunInputs(const PipeFields& fields, const FlowFields* derivedFrom = nullptr);

} // namespace calc
