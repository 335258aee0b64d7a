// One input of one row changed through the document, and the window brought up to
// date: the sheet's table, its totals line and the 环路 view's drawing repainted,
// the view refreshed after the edit as it is in the program (once, on the next turn
// of the event loop). On a tree of 10,000 sections and on a flat sheet of the same
// rows (no row names an upstream section), so the ratio is what the circuit costs
// an edit. The row changed is the last one, a terminal: its loss changes every loop
// and branch above it.

#include "bench/qt_bench.h"
#include "ui/circuit/circuit_dock.h"
#include "ui/circuit/circuit_drawing.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_document.h"
#include "ui/sheet/sheet_model.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

namespace {

constexpr std::size_t kRows = 10000;

// A random tree: each row hangs under an earlier one; the rows with nothing below
// carry the loads, the others the sum of their branches.
sheet::Sheet system(bool tree)
{
    std::mt19937 random(2026);
    std::vector<sheet::Row> rows(kRows);
    std::vector<bool> below(kRows, false);
    for (std::size_t i = 0; i < kRows; ++i) {
        rows[i].label = "L" + std::to_string(i + 1);
        if (i > 0) {
            const std::size_t parent = random() % i;
            rows[i].upstream = rows[parent].label;
            below[parent] = true;
        }
        rows[i].inputs.diameter = i % 3 ? "0.041" : "0.068";
        rows[i].inputs.length = std::to_string(2 + i % 20);
    }
    for (std::size_t i = 0; i < kRows; ++i) {
        if (!below[i]) {
            rows[i].inputs.load = std::to_string(3 + i % 9);
            rows[i].terminalDrop = "10";
        } else if (!tree) {
            rows[i].inputs.load = "40";
        }
        if (!tree)
            rows[i].upstream.clear();
    }
    return sheet::Sheet(std::string(sheet::kDefaultProfileId), std::move(rows));
}

struct Shown {
    explicit Shown(bool tree)
        : dock(document.model(), {})
        , circuit(&document)
    {
        document.reset(system(tree), {}, false);
        dock.resize(1200, 420);
        dock.show();
        circuit.resize(1200, 520);
        circuit.show();
        QCoreApplication::processEvents();
    }
    SheetDocument document;
    SheetDock dock;
    CircuitDock circuit;
    bool longer = false;
};

// Changes the last row's length and waits for the window to show it.
void editAndRepaint(Shown& shown)
{
    const std::size_t last = shown.document.sheet().size() - 1;
    sheet::Row row = shown.document.sheet().row(last);
    row.inputs.length = shown.longer ? "6" : "5";
    shown.longer = !shown.longer;
    shown.document.replaceRow(last, std::move(row));
    // The view's refresh is due on this turn of the event loop.
    QCoreApplication::processEvents();
    shown.dock.view()->viewport()->repaint();
    shown.dock.totalsLabel()->repaint();
    shown.circuit.drawing()->viewport()->repaint();
}

bool ready(benchmark::State& state, Shown& shown, bool tree)
{
    // Outside the timing: an edit must reach the view, and the sheet be what is meant.
    const int before = shown.circuit.refreshCount();
    editAndRepaint(shown);
    if (shown.document.sheet().circuit().tree != tree || shown.circuit.refreshCount() != before + 1) {
        state.SkipWithError("the edit did not reach the 环路 view, or the sheet is not the system meant");
        return false;
    }
    return true;
}

void BM_EditAndRepaint(benchmark::State& state)
{
    bench::startApplication();
    const bool tree = state.range(0) != 0;
    Shown shown(tree);
    if (!ready(state, shown, tree))
        return;
    for (auto _ : state)
        editAndRepaint(shown);
    state.SetLabel(tree ? "10,000-section tree" : "10,000 rows, flat");
}
BENCHMARK(BM_EditAndRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both, edit for edit: the tree's time over the flat sheet's.
void BM_EditAndRepaintTreeOverFlat(benchmark::State& state)
{
    bench::startApplication();
    Shown tree(true);
    Shown flat(false);
    if (!ready(state, tree, true) || !ready(state, flat, false))
        return;
    using Clock = std::chrono::steady_clock;
    Clock::duration treeTime{}, flatTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        editAndRepaint(tree);
        const auto middle = Clock::now();
        editAndRepaint(flat);
        treeTime += middle - start;
        flatTime += Clock::now() - middle;
    }
    const double n = double(state.iterations());
    const auto ms = [n](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / n;
    };
    state.counters["tree_ms"] = ms(treeTime);
    state.counters["flat_ms"] = ms(flatTime);
    state.counters["ratio"] = ms(treeTime) / ms(flatTime);
}
BENCHMARK(BM_EditAndRepaintTreeOverFlat)->Unit(benchmark::kMillisecond);

// The drawing of the 10,000-section tree repainted whole, fitted to the view (every
// section in view, lines only) and at 100 % (a few dozen, with their texts).
void BM_DrawingRepaint(benchmark::State& state)
{
    bench::startApplication();
    Shown shown(true);
    CircuitDrawing* drawing = shown.circuit.drawing();
    if (state.range(0) != 0)
        drawing->zoomToFit();
    else
        drawing->setZoom(1);
    for (auto _ : state)
        drawing->viewport()->repaint();
    state.SetLabel(state.range(0) != 0 ? "whole tree in view" : "at 100 %");
    state.counters["zoom"] = drawing->zoom();
    state.counters["sections"] = double(drawing->layout().drawn());
}
BENCHMARK(BM_DrawingRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
