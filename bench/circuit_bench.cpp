// Evaluating the circuit of a 10,000-section sheet (its tree, sums, loops, branchings
// and the statuses' words) against calculating the same rows' hydraulics alone, for a
// random tree, a chain 10,000 deep, a star of 10,000 terminals, and a flat sheet of
// 10,000 rows (one loop, no upstream section named). Each iteration
// changes one terminal drop, which moves no flow, so the evaluation recalculates no
// row; then it times the hydraulics of every row with the flow the sheet gives it. The
// goal is at most half the hydraulics: the ratio counter.

#include "calc/pipe_hydraulics.h"
#include "sheet/sheet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSections = 10000;

const char* const kDiameters[] = {
    "0.02125", "0.027", "0.03575", "0.041", "0.053", "0.068", "0.0805", "0.106"};

enum class Shape { RandomTree, Chain, Star, Flat };

// Terminals carry 200 to 800 kg/h into a radiator of 10 kPa; every other section's flow
// is the sum downstream.
sheet::Sheet circuitSheet(Shape shape)
{
    std::mt19937 random(20261213);
    std::vector<std::size_t> parent(kSections, 0);
    for (std::size_t i = 1; i < kSections; ++i) {
        switch (shape) {
        case Shape::RandomTree:
            parent[i] = std::uniform_int_distribution<std::size_t>(0, i - 1)(random);
            break;
        case Shape::Chain:
            parent[i] = i - 1;
            break;
        case Shape::Star:
            parent[i] = 0;
            break;
        case Shape::Flat:
            break;
        }
    }
    std::vector<bool> terminal(kSections, true);
    for (std::size_t i = 1; i < kSections && shape != Shape::Flat; ++i)
        terminal[parent[i]] = false;

    std::vector<sheet::Row> rows(kSections);
    for (std::size_t i = 0; i < kSections; ++i) {
        sheet::Row& row = rows[i];
        row.label = "L" + std::to_string(i + 1);
        row.upstream = i && shape != Shape::Flat ? "L" + std::to_string(parent[i] + 1) : "";
        row.inputs.diameter = kDiameters[i % std::size(kDiameters)];
        row.inputs.length = std::to_string(3 + i % 20);
        if (terminal[i]) {
            row.inputs.flow = std::to_string(200 + (i * 37) % 600);
            row.terminalDrop = "10";
        }
    }
    return sheet::Sheet("indoor", std::move(rows));
}

// Every row's hydraulics with the flow the sheet calculated it with.
std::size_t hydraulicsAlone(const sheet::Sheet& s)
{
    std::size_t calculated = 0;
    for (const sheet::Row& row : s.rows()) {
        const sheet::RowInputs& in = row.inputs;
        try {
            calc::PipeResult result = calc::pipeHydraulics({row.outcome.flow, in.diameter, in.density,
                in.roughness, in.length, in.coefficient, in.runCount});
            benchmark::DoNotOptimize(result);
            ++calculated;
        } catch (const calc::CalcFailure&) {
        }
    }
    return calculated;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Both in turn in each iteration, so that the machine's load weighs on them alike;
// processor time (std::clock), which other work on a shared machine does not inflate.
void BM_CircuitRatio(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    sheet::Sheet s = circuitSheet(shape);
    if (s.circuit().leftOut != 0 || hydraulicsAlone(s) != kSections) {
        state.SkipWithError("a bench section does not calculate");
        return;
    }
    const std::size_t terminal = s.circuit().loops.back().rows.back();
    const auto ms = [](std::clock_t from, std::clock_t to) {
        return 1000.0 * double(to - from) / CLOCKS_PER_SEC;
    };
    std::vector<double> circuit, alone;
    bool higher = false;
    for (auto _ : state) {
        higher = !higher;
        s.setTerminalDrop(terminal, higher ? "12" : "10");
        const std::clock_t t0 = std::clock();
        benchmark::DoNotOptimize(s.circuit().criticalLossKpa);
        const std::clock_t t1 = std::clock();
        const std::size_t calculated = hydraulicsAlone(s);
        const std::clock_t t2 = std::clock();
        if (calculated != kSections) {
            state.SkipWithError("a bench section does not calculate");
            return;
        }
        circuit.push_back(ms(t0, t1));
        alone.push_back(ms(t1, t2));
    }
    state.counters["loops"] = static_cast<double>(s.circuit().loops.size());
    state.counters["circuit_ms"] = median(circuit);
    state.counters["hydraulics_ms"] = median(alone);
    state.counters["ratio"] = median(circuit) / median(alone);
}
BENCHMARK(BM_CircuitRatio)
    ->ArgName("shape")
    ->Arg(static_cast<int>(Shape::RandomTree))
    ->Arg(static_cast<int>(Shape::Chain))
    ->Arg(static_cast<int>(Shape::Star))
    ->Arg(static_cast<int>(Shape::Flat))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace
