// Opening a 10,000-row sheet, which reads every row and recalculates it, against the
// same rows' calculations alone: the flow derived where a row leaves it blank, then
// the hydraulics. The goal is at most 3 times. BM_SheetOpenRatio times both in turn
// in each iteration and reports the ratio of their medians, so one run gives it.

#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"
#include "sheet/csv.h"
#include "sheet/file_io.h"
#include "sheet/sheet_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRows = 10000;

const char* const kDiameters[] = {"0.02125", "0.027", "0.03575", "0.041", "0.053", "0.068", "0.0805", "0.106",
    "0.131", "0.156", "0.207", "0.261"};

// A circuit's runs: sizes of the list, flows from 200 to 20,000 kg/h, every other
// row with its flow typed and the rest with a load to derive it from.
sheet::Sheet benchSheet()
{
    sheet::Sheet s;
    s.reserve(kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        sheet::Row row;
        row.label = "L-" + std::to_string(i + 1);
        sheet::RowInputs& in = row.inputs;
        const std::size_t size = i % std::size(kDiameters);
        in.diameter = kDiameters[size];
        const std::size_t flow = 200 + (size * size * 150) + (i % 7) * 30;
        if (i % 2)
            in.flow = std::to_string(flow);
        else
            in.load = std::to_string(flow * 25 * 4.18 / 3600); // a 95/70 load giving about that flow
        in.length = std::to_string(5 + i % 40);
        in.runCount = i % 3 ? "双" : "单";
        s.appendRow(std::move(row));
    }
    s.recordResults();
    return s;
}

struct Fixture {
    Fixture()
        : sheet(benchSheet())
        , json(sheet::writeSheetJson(sheet))
        , csv(sheet::writeCsv(sheet))
        , path(std::filesystem::temp_directory_path() / "pipecalc-bench-10000.pipecalc")
    {
        sheet::saveFileAtomically(path, json);
    }
    ~Fixture() { std::filesystem::remove(path); }

    sheet::Sheet sheet;
    std::string json;
    std::string csv;
    std::filesystem::path path;
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

// Each row's calculation, as the form would do it from the same texts.
std::size_t calculateAlone(const sheet::Sheet& s)
{
    std::size_t calculated = 0;
    for (const sheet::Row& row : s.rows()) {
        const sheet::RowInputs& in = row.inputs;
        try {
            std::string flow = in.flow;
            if (flow.find_first_not_of(" \t") == std::string::npos)
                flow = calc::designFlow({in.supplyTemperature, in.returnTemperature, in.load});
            calc::PipeResult result = calc::pipeHydraulics(
                {flow, in.diameter, in.density, in.roughness, in.length, in.coefficient, in.runCount});
            benchmark::DoNotOptimize(result);
            ++calculated;
        } catch (const calc::CalcFailure&) {
        }
    }
    return calculated;
}

// A sheet calculates its rows, and settles its circuit, on the first read after it
// is made: as the window reads it at once, so does the benchmark.
void settle(const sheet::ReadResult& read)
{
    if (read)
        benchmark::DoNotOptimize(read.sheet().circuit().loops.data());
}

bool opensWhole(const sheet::ReadResult& read)
{
    return read && read.sheet().size() == kRows && read.sheet().changedRows() == 0;
}

void BM_SheetOpen10000(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (!opensWhole(sheet::readSheetFile(f.path))) {
        state.SkipWithError("the bench sheet does not open whole");
        return;
    }
    for (auto _ : state) {
        sheet::ReadResult read = sheet::readSheetFile(f.path);
        settle(read);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes"] = static_cast<double>(f.json.size());
}
BENCHMARK(BM_SheetOpen10000)->Unit(benchmark::kMillisecond);

void BM_SheetCsvRead10000(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        sheet::ReadResult read = sheet::parseCsv(f.csv, "bench.csv");
        settle(read);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SheetCsvRead10000)->Unit(benchmark::kMillisecond);

void BM_SheetCalculationsAlone10000(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (calculateAlone(f.sheet) != kRows) {
        state.SkipWithError("a bench row does not calculate");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(calculateAlone(f.sheet));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SheetCalculationsAlone10000)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Opening from the file, reading the CSV and the calculations alone, in turn in each
// iteration, so that the machine's load weighs on all three alike. Timed in processor
// time (std::clock), which other work on a shared machine does not inflate.
void BM_SheetOpenRatio(benchmark::State& state)
{
    const Fixture& f = fixture();
    const auto ms = [](std::clock_t from, std::clock_t to) {
        return 1000.0 * double(to - from) / CLOCKS_PER_SEC;
    };
    std::vector<double> open, csv, alone;
    for (auto _ : state) {
        const std::clock_t t0 = std::clock();
        sheet::ReadResult read = sheet::readSheetFile(f.path);
        settle(read);
        const std::clock_t t1 = std::clock();
        sheet::ReadResult imported = sheet::parseCsv(f.csv, "bench.csv");
        settle(imported);
        const std::clock_t t2 = std::clock();
        const std::size_t calculated = calculateAlone(f.sheet);
        const std::clock_t t3 = std::clock();
        if (!opensWhole(read) || !imported || calculated != kRows) {
            state.SkipWithError("the bench sheet does not open or calculate whole");
            return;
        }
        open.push_back(ms(t0, t1));
        csv.push_back(ms(t1, t2));
        alone.push_back(ms(t2, t3));
    }
    state.counters["open_ms"] = median(open);
    state.counters["csv_ms"] = median(csv);
    state.counters["alone_ms"] = median(alone);
    state.counters["ratio"] = median(open) / median(alone);
    state.counters["csv_ratio"] = median(csv) / median(alone);
}
BENCHMARK(BM_SheetOpenRatio)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
