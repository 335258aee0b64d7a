// The calculation sheet's table with 10,000 runs: sorting it by a column through
// the view's proxy, scrolling it a page at a time with the visible rows painted,
// and putting a whole sheet into the document (what opening a file does after reading).
// Nothing is recalculated in any of these: each row's outcome is kept in the sheet.

#include "bench/qt_bench.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_document.h"
#include "ui/sheet/sheet_model.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t kRows = 10000;

sheet::Sheet tenThousandRuns()
{
    std::vector<sheet::Row> rows(kRows);
    const char* diameters[] = {"0.027", "0.041", "0.068", "0.106", "0.05"};
    for (std::size_t i = 0; i < kRows; ++i) {
        rows[i].label = "L" + std::to_string(i + 1);
        rows[i].inputs.load = std::to_string(5 + (i * 37) % 400);
        rows[i].inputs.diameter = diameters[i % 5];
        rows[i].inputs.length = std::to_string(1 + (i * 13) % 90);
        rows[i].inputs.runCount = i % 3 ? "双" : "单";
    }
    return sheet::Sheet(std::string(sheet::kDefaultProfileId), std::move(rows));
}

struct ShownSheet {
    ShownSheet()
        : dock(document.model(), {})
    {
        document.reset(tenThousandRuns(), {}, false);
        dock.resize(1000, 400);
        dock.show();
        QCoreApplication::processEvents();
    }
    SheetDocument document;
    SheetDock dock;
};

void BM_SheetViewSort(benchmark::State& state)
{
    bench::startApplication();
    ShownSheet shown;
    const int column = int(state.range(0));
    for (auto _ : state) {
        shown.dock.view()->sortByColumn(column, Qt::AscendingOrder);
        shown.dock.view()->sortByColumn(column, Qt::DescendingOrder);
    }
    state.SetLabel("2 sorts of 10,000 rows");
}
BENCHMARK(BM_SheetViewSort)
    ->Arg(SheetModel::Label)
    ->Arg(SheetModel::Load)
    ->Arg(SheetModel::RunLoss)
    ->Arg(SheetModel::Status)
    ->Unit(benchmark::kMillisecond);

void BM_SheetViewScrollPage(benchmark::State& state)
{
    bench::startApplication();
    ShownSheet shown;
    QScrollBar* bar = shown.dock.view()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        shown.dock.view()->viewport()->repaint();
    }
    state.SetLabel("one page scrolled and painted");
}
BENCHMARK(BM_SheetViewScrollPage)->Unit(benchmark::kMicrosecond);

void BM_SheetModelReplace(benchmark::State& state)
{
    bench::startApplication();
    ShownSheet shown;
    const sheet::Sheet sheet = tenThousandRuns();
    for (auto _ : state) {
        shown.document.reset(sheet, {}, false);
        QCoreApplication::processEvents();
    }
    state.SetLabel("10,000 rows into the shown table");
}
BENCHMARK(BM_SheetModelReplace)->Unit(benchmark::kMillisecond);

} // namespace
