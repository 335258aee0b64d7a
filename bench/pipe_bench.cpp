// The hydraulic calculation from field texts to the result line, against the same
// arithmetic on ready doubles, and the longest calculation the search bound allows.
// Nothing here touches the window, so the core runs as in a program without Qt.

#include "bench/bare_hydraulics.h"
#include "bench/pipe_cases.h"
#include "calc/calc_failure.h"
#include "calc/pipe_hydraulics.h"

#include <benchmark/benchmark.h>

namespace bench {
namespace {

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The smallest listed diameter with a roughness just too large for the search to
// end within its bound: it runs every pass, then fails.
const calc::PipeFields kWorstBounded{"1000", "0.01575", "983.25", "0.018548", "100", "1.5", kDouble};

void BM_PipeWorkedExample(benchmark::State& state) { workedExample(state); }
BENCHMARK(BM_PipeWorkedExample);

void BM_PipeBareLoop(benchmark::State& state) { bareLoop(state); }
BENCHMARK(BM_PipeBareLoop);

void BM_PipeWorstBounded(benchmark::State& state)
{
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
