/*
 * Runs the registered benchmarks; any unrecognized argument ends the program with status 1.
 */
#include <benchmark/benchmark.h>

#ifdef PIPECALC_BENCH_KEYSTROKES
#include "bench/qt_bench.h"
#endif

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
#ifdef PIPECALC_BENCH_KEYSTROKES
    // The application the Qt benchmarks create on first use ends here, before main returns.
    bench::endApplication();
#endif
    benchmark::Shutdown();
    return 0;
}
