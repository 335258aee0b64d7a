// The two cases both benchmark programs time: the hydraulic calculation from field
// texts to the result line, and the same arithmetic on ready doubles.

#include "bench/pipe_cases.h"

#include "bench/bare_hydraulics.h"
#include "calc/pipe_hydraulics.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench {
namespace {

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The worked example: a 68 mm pipe carrying 1000 kg/h over 100 m, counted twice.
const calc::PipeFields kWorkedExample{"1000", "0.068", "983.25", "0.0002", "100", "1.5", kDouble};

} // namespace

void workedExample(benchmark::State& state)
{
    const auto check = calc::pipeHydraulics(kWorkedExample);
    if (check.line != "V=0.08M/S   R=1.4Pa/M    P=0.42KPa" || check.searchPasses != 32) {
        state.SkipWithError("the worked example no longer gives its result");
        return;
    }
    for (auto _ : state) {
        std::string line = calc::pipeResultLine(kWorkedExample);
        benchmark::DoNotOptimize(line);
    }
    state.counters["passes"] = check.searchPasses;
}

void bareLoop(benchmark::State& state)
{
    // Read through volatile, so nothing is folded at compile time. (DoNotOptimize on
    // a double lvalue zeroes it with GCC 12 and benchmark 1.7.)
    volatile double inputs[] = {1000, 0.068, 983.25, 0.0002, 100, 1.5};
    volatile bool doubleRun = true;
    const double g = inputs[0], d = inputs[1], rho = inputs[2], k = inputs[3], length = inputs[4],
                 zeta = inputs[5];
    const bool twice = doubleRun;
    const BareResult check = bareHydraulics(g, d, rho, k, length, zeta, twice);
    if (check.v != 0.08 || check.r != 1.4 || check.p != 0.42 || check.passes != 32) {
        state.SkipWithError("the bare loop does not compute the worked example");
        return;
    }
    for (auto _ : state) {
        BareResult result = bareHydraulics(g, d, rho, k, length, zeta, twice);
        benchmark::DoNotOptimize(result);
    }
    state.counters["passes"] = check.passes;
}

} // namespace bench
