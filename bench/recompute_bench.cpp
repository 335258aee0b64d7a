// `pipecalc-cli recompute` of a 10,000-row CSV to CSV, against the same rows'
// calculations alone (the flow derived where the row has none, then the
// hydraulics), measured alternately in every iteration. The goal: recompute at
// most 3 times the calculations; the counters give both times and the ratio.

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"
#include "cli/cli.h"
#include "design/pipe_sizes.h"
#include "sheet/csv.h"
#include "sheet/sheet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kRows = 10000;

// Runs as a designer's sheet has them: every listed diameter, flows from 50 to
// 5000 kg/h, one in ten derived from its load, one in fifty that does not calculate.
sheet::Sheet benchSheet()
{
    const auto sizes = design::listedDiameters();
    sheet::Sheet s;
    s.reserve(kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        sheet::Row row;
        row.label = std::to_string(i + 1);
        row.inputs.diameter = std::string(sizes[i % sizes.size()].text);
        row.inputs.length = std::to_string(5 + i % 120);
        if (i % 10 == 3)
            row.inputs.load = std::to_string(1 + i % 200);
        else
            row.inputs.flow = std::to_string(50 + (i * 37) % 4950);
        if (i % 50 == 7)
            row.inputs.density = std::string("0");
        if (i % 2 == 0)
            row.inputs.runCount = std::string("\xE5\x8D\x95"); // 单; a new row holds 双
        s.appendRow(std::move(row));
    }
    return s;
}

// What the form computes for one row.
void calculate(const sheet::RowInputs& in)
{
    try {
        std::string flow = in.flow;
        if (flow.find_first_not_of(" \t") == std::string::npos)
            flow = calc::designFlow({in.supplyTemperature, in.returnTemperature, in.load});
        const calc::PipeResult result = calc::pipeHydraulics(
            {flow, in.diameter, in.density, in.roughness, in.length, in.coefficient, in.runCount});
        benchmark::DoNotOptimize(result);
    } catch (const calc::CalcFailure& failure) {
        benchmark::DoNotOptimize(failure);
    }
}

void recomputeCsvToCsv(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("pipecalc-recompute-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string in = (dir / "sheet.csv").string();
    const std::string out = (dir / "recomputed.csv").string();
    const sheet::Sheet sample = benchSheet();
    if (sheet::saveCsvFile(sample, in)) {
        state.SkipWithError("cannot write the CSV");
        return;
    }
    const std::string_view args[] = {"recompute", in, "--to", out};

    double recomputeSeconds = 0;
    double calculationSeconds = 0;
    for (auto _ : state) {
        std::ostringstream sink;
        const auto start = Clock::now();
        const int status = cli::runCli(args, sink, sink);
        const auto recomputed = Clock::now();
        for (const sheet::Row& row : sample.rows())
            calculate(row.inputs);
        const auto calculated = Clock::now();
        if (status != cli::kExitDone) {
            state.SkipWithError(sink.str().c_str());
            break;
        }
        const double seconds = std::chrono::duration<double>(recomputed - start).count();
        state.SetIterationTime(seconds);
        recomputeSeconds += seconds;
        calculationSeconds += std::chrono::duration<double>(calculated - recomputed).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["recompute_ms"] = recomputeSeconds / n * 1000;
    state.counters["calculations_ms"] = calculationSeconds / n * 1000;
    state.counters["ratio"] = recomputeSeconds / calculationSeconds;
    state.counters["rows"] = static_cast<double>(sample.size());
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(recomputeCsvToCsv)->Name("BM_RecomputeCsvToCsv")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
