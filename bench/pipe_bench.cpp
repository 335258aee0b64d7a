// The hydraulic calculation from field texts to the result line, against the same
// arithmetic on ready doubles, and the longest calculation the search bound allows.

#include "bench/pipe_bench.h"

#include "bench/bare_hydraulics.h"
#include "calc/calc_failure.h"
#include "calc/pipe_hydraulics.h"
#include "ui/vector_state.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench {
namespace {

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The worked example: a 68 mm pipe carrying 1000 kg/h over 100 m, counted twice.
const calc::PipeFields kWorkedExample{"1000", "0.068", "983.25", "0.0002", "100", "1.5", kDouble};

// The smallest listed diameter with a roughness just too large for the search to
// end within its bound: it runs every pass, then fails.
const calc::PipeFields kWorstBounded{"1000", "0.01575", "983.25", "0.018548", "100", "1.5", kDouble};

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

namespace {

void BM_PipeWorkedExample(benchmark::State& state)
{
    vector_state::clearUpperHalves();
    workedExample(state);
}
BENCHMARK(BM_PipeWorkedExample);

void BM_PipeBareLoop(benchmark::State& state)
{
    vector_state::clearUpperHalves();
    bareLoop(state);
}
BENCHMARK(BM_PipeBareLoop);

void BM_PipeWorstBounded(benchmark::State& state)
{
    vector_state::clearUpperHalves();
    // Check, outside the timing, that the input really uses the whole bound: the
    // unbounded search needs more passes, and the core gives up.
    const BareResult unbounded = bareHydraulics(1000, 0.01575, 983.25, 0.018548, 100, 1.5, true);
    if (unbounded.passes <= calc::kMaxSearchPasses) {
        state.SkipWithError("the search ends within the bound for this input");
        return;
    }
    try {
        calc::pipeHydraulics(kWorstBounded);
        state.SkipWithError("the core answered past the bound");
        return;
    } catch (const calc::CalcFailure& failure) {
        if (failure.kind() != calc::FailureKind::NoConvergence) {
            state.SkipWithError("the core failed before the end of the search");
            return;
        }
    }
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(calc::pipeResultLine(kWorstBounded));
        } catch (const calc::CalcFailure& failure) {
            benchmark::DoNotOptimize(failure.kind());
        }
    }
    state.counters["passes"] = calc::kMaxSearchPasses;
    state.counters["unbounded_passes"] = unbounded.passes;
}
BENCHMARK(BM_PipeWorstBounded)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
