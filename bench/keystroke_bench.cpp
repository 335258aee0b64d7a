// One key typed into the load field of the shown window, which recalculates the
// flow and, through the write of the flow, the hydraulics; against the same key
// typed into a bare line edit that nothing listens to.
//
// Each iteration types two keys, "0" then Backspace, so the load goes 10 -> 100 -> 10
// and never grows; the flow changes with every key, so every key runs the whole chain.

#include "bench/pipe_cases.h"
#include "bench/qt_bench.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<QApplication> g_application;
int g_argc = 1;
char g_programName[] = "pipecalc_window_bench";
char* g_argv[] = {g_programName, nullptr};

} // namespace

void bench::startApplication()
{
    if (g_application)
        return;
    // Real widgets, drawn on no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_application = std::make_unique<QApplication>(g_argc, g_argv);
    appearance::mapFontFamilies(); // as the program does, so the fields lay out the same text
}

namespace {

void typeKeys(benchmark::State& state, QLineEdit* field)
{
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_0);
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeystrokeChain(benchmark::State& state)
{
    bench::startApplication();
    Form1 form;
    form.show();
    auto* load = form.findChild<QLineEdit*>(QStringLiteral("Textload1"));
    auto* flow = form.findChild<QLineEdit*>(QStringLiteral("Textf"));
    auto* result = form.findChild<QLineEdit*>(QStringLiteral("txtr"));
    if (!load || !flow || !result) {
        state.SkipWithError("Form1 has no Textload1, Textf or txtr line edit");
        return;
    }
    load->setFocus();
    QTest::keyClicks(load, QStringLiteral("10"));

    // Outside the timing: both keys must change the flow and the result line, or
    // the benchmark would time less than the whole chain.
    const QString flow10 = flow->text();
    const QString result10 = result->text();
    QTest::keyClick(load, Qt::Key_0);
    const bool chain100 = flow->text() != flow10 && result->text() != result10 && !result10.isEmpty();
    QTest::keyClick(load, Qt::Key_Backspace);
    if (!chain100 || load->text() != QLatin1String("10") || flow->text() != flow10 ||
        result->text() != result10) {
        state.SkipWithError("typing into the load does not recalculate the flow and the result line");
        return;
    }

    typeKeys(state, load);
}
BENCHMARK(BM_KeystrokeChain);

void BM_KeystrokePlain(benchmark::State& state)
{
    bench::startApplication();
    QLineEdit field;
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("10"));
    typeKeys(state, &field);
}
BENCHMARK(BM_KeystrokePlain);

// The core right after Qt has filled an image, as the window's repaints do: the
// state the program's calculations run in (see ui/vector_state.h), with the
// floor measured the same way.
void fillAsARepaintDoes()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
}

void BM_PipeWorkedExampleAfterPaint(benchmark::State& state)
{
    fillAsARepaintDoes();
    bench::workedExample(state);
}
BENCHMARK(BM_PipeWorkedExampleAfterPaint);

void BM_PipeBareLoopAfterPaint(benchmark::State& state)
{
    fillAsARepaintDoes();
    bench::bareLoop(state);
}
BENCHMARK(BM_PipeBareLoopAfterPaint);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_application.reset();
    benchmark::Shutdown();
    return 0;
}
