// One key typed into the load field of the application window, and the window
// painted after it, with the design assistant closed and open: the assistant
// recomputes its pipe details and its sizing table (19 hydraulic calculations)
// once per key and repaints what changed.
//
// Each iteration types "0" then Backspace (the load goes 10 -> 100 -> 10), each
// key followed by the events it posts: the assistant's recalculation and the
// repaints.

#include "bench/qt_bench.h"
#include "ui/assistant/assistant_dock.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void keyAndPaint(QLineEdit* field, Qt::Key key)
{
    QTest::keyClick(field, key);
    // The assistant's recalculation is posted, and the repaints it asks for after it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void typeIntoTheLoad(benchmark::State& state, bool assistantOpen)
{
    bench::startApplication();
    // Settings of this run only: a first start.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    MainWindow window;
    window.show();
    if (assistantOpen)
        window.showAssistant(true);
    auto* load = window.findChild<QLineEdit*>(QStringLiteral("Textload1"));
    auto* result = window.findChild<QLineEdit*>(QStringLiteral("txtr"));
    if (!load || !result) {
        state.SkipWithError("the window has no Textload1 or txtr");
        return;
    }
    load->setFocus();
    QTest::keyClicks(load, QStringLiteral("10"));
    QCoreApplication::processEvents();

    // Outside the timing: the key reaches the result line, and the assistant
    // follows it when it is open.
    const QString before = result->text();
    keyAndPaint(load, Qt::Key_0);
    const bool recalculated = result->text() != before;
    const bool followed = !assistantOpen ||
        (window.assistant()->details() &&
            QString::fromStdString(window.assistant()->details()->result.line) == result->text());
    keyAndPaint(load, Qt::Key_Backspace);
    if (!recalculated || !followed || (assistantOpen != (window.assistant() != nullptr))) {
        state.SkipWithError("the key does not recalculate the window and the assistant as expected");
        return;
    }

    for (auto _ : state) {
        keyAndPaint(load, Qt::Key_0);
        keyAndPaint(load, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeystrokePaintedAssistantClosed(benchmark::State& state) { typeIntoTheLoad(state, false); }
BENCHMARK(BM_KeystrokePaintedAssistantClosed);

void BM_KeystrokePaintedAssistantOpen(benchmark::State& state) { typeIntoTheLoad(state, true); }
BENCHMARK(BM_KeystrokePaintedAssistantOpen);

} // namespace
