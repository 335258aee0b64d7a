/*
 * Checks how the form marks figures that no longer match its inputs and the inputs that caused
 * them, by typing into a shown Form1 and then reading its widgets back. The Calculated fixture
 * sets a length and load of 100 so that a flow and a result line are on show. Each test edits
 * controls listed in kInputs and then checks three kinds of mark: grey text (the palette compared
 * with StaleMarks::staleTextColour), frame children found by StaleMarks::frameObjectName, and
 * tooltips with matching accessible descriptions. Data-driven rows pair a control and its typed
 * text with the expected framed controls, the flow's greyness and the reason that ends each mark.
 */
#include "calc/pipe_hydraulics.h"
#include "tests/ui/typing.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"
#include "ui/form/stale_marks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

using typing::clearAndType;
using typing::editOf;
using typing::typeText;

// The flow text the fixture's inputs give; tests compare against it after restoring the load, to
// show the same flow came back.
const QString kFlow100 = QStringLiteral("3444.97607655502");
const QString kLoad100Line = QStringLiteral("V=5M/S   R=32712.46Pa/M    P=9813.74KPa");
// The result tooltip starts with this prefix, followed by the specific reason, so tests compare
// against the prefix plus the row's reason.
const QString kResultOutOfDate = QStringLiteral("本栏结果按先前的输入算出，与当前输入不符：");
// The prefix for the flow field's accessible description when the flow is grey; the reason follows
// it in the same way.
const QString kFlowOutOfDate = QStringLiteral("本栏流量按先前的输入算出，与当前输入不符：");

// Every control a designer types into, by object name.
const char* const kInputs[] = {
    "Textt1", "Textt2", "Textload1", "Textf", "ComD", "Textr", "textk", "Textlen", "Textr1", "Comll"};

// Reads through editOf, so the same helper serves the combo box Comll and the plain line edits.
QString textOf(QWidget* control) { return editOf(control)->text(); }

// A field is grey only when its palette's text colour equals the stale colour, so an untouched
// field with the normal colour reads as not grey.
bool isGrey(const QLineEdit* field)
{
    return field->palette().color(QPalette::Text) == StaleMarks::staleTextColour();
}

// Only direct children are searched, so a control counts as framed only when the frame sits on
// that control itself.
bool isFramed(const QWidget* control)
{
    return control->findChild<QWidget*>(StaleMarks::frameObjectName(), Qt::FindDirectChildrenOnly) != nullptr;
}

// The window with a load of 100 kW and a length of 100 m: a flow and a result line
// on show, nothing marked.
struct Calculated {
    // Owns every widget; flow and result point into it and stay valid as long as the fixture does.
    Form1 form;
    QLineEdit* flow;
    QLineEdit* result;

    Calculated()
    {
        form.show();
        flow = form.findChild<QLineEdit*>("Textf");
        // txtr is the field that holds the result line.
        result = form.findChild<QLineEdit*>("txtr");
        clearAndType(control("Textlen"), "100");
        clearAndType(control("Textload1"), "100");
    }
    // findChild returns null for an unknown name and callers dereference the result directly, so
    // only names that exist on the form may be passed.
    QWidget* control(const char* name) { return form.findChild<QWidget*>(name); }

    // The names of the framed controls, in kInputs order.
    QStringList framed()
    {
        QStringList names;
        // Walks kInputs in its own order, so expected lists such as {"Textt1", "Textt2"} must be
        // written in that order for QCOMPARE to match.
        for (const char* name : kInputs) {
            if (isFramed(control(name)))
                names << name;
        }
        return names;
    }
};

} // namespace

class StaleMarksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void nothingIsMarkedAtStart();
    void badTextInEveryField_data();
    void badTextInEveryField();
    void nextGoodEditClearsEveryMark();
    void lineFromAnOutOfDateFlowStaysMarked();
    void typedFlowIsCurrent();
    void typedRunCountMarksTheLineUntilApplied();
    void blankFieldsAreNotMarkedButTheCulpritIs();
    void frameKeepsTheFieldsLook();
    void implausibleInputIsFramedAndTheLineKept_data();
    void implausibleInputIsFramedAndTheLineKept();
};

void StaleMarksTest::initTestCase()
{
    // Sets the C locale once, before any form is built, so every test reads and formats numbers
    // the same way.
    QLocale::setDefault(QLocale::c());
    appearance::mapFontFamilies();
}

void StaleMarksTest::nothingIsMarkedAtStart()
{
    Form1 form;
    form.show();
    // Covers every descendant widget, not only the kInputs controls: at start there is no frame
    // anywhere, and no widget has a tooltip or description.
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // On failure the message names the parent of the stray frame, which is the control it
        // marks.
        QVERIFY2(widget->objectName() != StaleMarks::frameObjectName(),
            qPrintable(widget->parent()->objectName()));
        QCOMPARE(widget->toolTip(), QString());
        QCOMPARE(widget->accessibleDescription(), QString());
    }
    // Both output fields start in the normal field colour, not the stale grey.
    QCOMPARE(form.findChild<QLineEdit*>("Textf")->palette().color(QPalette::Text), appearance::kFieldText);
    QCOMPARE(form.findChild<QLineEdit*>("txtr")->palette().color(QPalette::Text), appearance::kFieldText);
}

void StaleMarksTest::badTextInEveryField_data()
{
    // framed lists the expected framed controls in kInputs order; flowStale says whether the flow
    // field goes grey; reason is the text that ends every mark.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("framed");
    QTest::addColumn<bool>("flowStale");
    QTest::addColumn<QString>("reason");

    QTest::newRow("supply-not-a-number")
        << "Textt1"
        << "x" << QStringList{"Textt1"} << true
        << "“供水温度”不是有效的数值（只能由半角数字、小数点“.”、正负号和指数符号 E 组成）。";
    // Both temperature fields are framed, because the fault lies in the pair and not in one value.
    QTest::newRow("equal-temperatures") << "Textt2"
                                        << "95" << QStringList{"Textt1", "Textt2"} << true
                                        << "“供水温度”与“回水温度”相等，供回水温差为零，无法计算管道流量。";
    QTest::newRow("load-emptied") << "Textload1"
                                  << "" << QStringList{"Textload1"} << true << "“负荷(KW)”未填写数值。";
    QTest::newRow("load-full-width")
        << "Textload1"
        << "１００" << QStringList{"Textload1"} << true
        << "“负荷(KW)”中含有全角数字或全角标点，无法识别为数值，请切换为半角输入后重新输入"
           "（多数中文输入法按 Shift+空格 切换全角/半角，按 Ctrl+. 切换中/英文标点）。";
    QTest::newRow("load-ideographic-full-stop")
        << "Textload1"
        << "100。5" << QStringList{"Textload1"} << true
        << "“负荷(KW)”中含有全角数字或全角标点，无法识别为数值，请切换为半角输入后重新输入"
           "（多数中文输入法按 Shift+空格 切换全角/半角，按 Ctrl+. 切换中/英文标点）。";
    // The flow is not grey here, because it holds the typed text itself; only the line goes out of
    // date.
    QTest::newRow("flow-typed-zero") << "Textf"
                                     << "0" << QStringList{"Textf"} << false
                                     << "“管道流量（Kg/H）”为零，无法计算摩擦系数。";
    QTest::newRow("diameter-zero") << "ComD"
                                   << "0" << QStringList{"ComD"} << false << "“管径(m)”为零，无法计算流速。";
    QTest::newRow("density-comma") << "Textr"
                                   << "983,25" << QStringList{"Textr"} << false
                                   << "“介质密度（Kg/m3)”不是有效的数值（只能由半角数字、小数点“.”、正负号和"
                                      "指数符号 E 组成）。";
    QTest::newRow("roughness-in-millimetres")
        << "textk"
        << "0.2" << QStringList{"textk"} << false
        << "在试算限度内（摩擦系数试算至 1.0）未能求得摩擦系数：“管道粗糙度（米）”相对管径过大，"
           "可能误按毫米填写，请以米为单位输入（例如 0.2 毫米应填 0.0002）。";
    QTest::newRow("roughness-negative")
        << "textk"
        << "-0.5" << QStringList{"textk"} << false << "“管道粗糙度（米）”为负值，粗糙度不能小于零。";
    QTest::newRow("length-too-large")
        << "Textlen"
        << "1e999" << QStringList{"Textlen"} << false << "“管长(M)”数值过大，超出可计算范围。";
    QTest::newRow("coefficient-emptied")
        << "Textr1"
        << "" << QStringList{"Textr1"} << false << "“局部阻力系数”未填写数值。";
    // Nothing is framed: the overflow happens during the calculation and is tied to no single
    // field, yet the line still goes grey with the general reason.
    QTest::newRow("run-loss-overflows") << "Textr1"
                                        << "1e306" << QStringList{} << false
                                        << "计算过程中数值超出可计算范围，请检查各项输入的数量级是否正确。";
    // Typing a run count frames nothing; the line goes grey until the next calculation applies the
    // new count.
    QTest::newRow("run-count-typed") << "Comll"
                                     << "单" << QStringList{} << false
                                     << "键入的“管道单双程”将在下一次计算时生效。";
}

void StaleMarksTest::badTextInEveryField()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QStringList, framed);
    QFETCH(bool, flowStale);
    QFETCH(QString, reason);

    Calculated w;
    QCOMPARE(w.result->text(), kLoad100Line);
    // Typed key by key, the text may pass through numbers that are calculated;
    // the last key makes it bad.
    QWidget* edited = w.control(qPrintable(control));
    // Types all but the last character, so only the final keystroke is observed; for example
    // "983,25" types "983,2", while an empty row chops nothing and leaves the field empty.
    clearAndType(edited, typed.chopped(qMin(1, typed.size())));
    const QString flowText = w.flow->text();
    const QString line = w.result->text();
    QStringList texts;
    for (const char* name : kInputs)
        texts << textOf(w.control(name));
    // Finds the edited control's index in kInputs by comparing the QString with each name, then
    // expects that field to hold the full typed text.
    texts[int(std::find(std::begin(kInputs), std::end(kInputs), control) - std::begin(kInputs))] = typed;
    // Focus is recorded after the preparatory typing, so the check covers only the final key.
    QWidget* focused = QApplication::focusWidget();
    // The spy is created after setup, so it counts only writes caused by the final key.
    QSignalSpy writes(w.result, &QLineEdit::textChanged);

    // An empty row has no last key to type, so the field is cleared instead.
    if (typed.isEmpty())
        clearAndType(edited, typed);
    else
        typeText(editOf(edited), typed.right(1));

    // The window stays as it was but for the typed text: no text written, no
    // focus moved, no other window opened.
    QVERIFY(w.form.isVisible());
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(w.result->text(), line);
    // The flow field keeps its earlier text unless it is the control being edited.
    QCOMPARE(w.flow->text(), control == "Textf" ? typed : flowText);
    for (std::size_t i = 0; i < std::size(kInputs); ++i)
        QCOMPARE(textOf(w.control(kInputs[i])), texts.at(int(i)));

    QCOMPARE(w.framed(), framed);
    QCOMPARE(isGrey(w.flow), flowStale);
    QVERIFY(isGrey(w.result));
    // The result's tooltip is the out-of-date prefix plus this row's reason, and its accessible
    // description mirrors the tooltip.
    QCOMPARE(w.result->toolTip(), kResultOutOfDate + reason);
    QCOMPARE(w.result->accessibleDescription(), w.result->toolTip());
    // A grey flow carries the flow prefix plus the reason. A flow that is neither grey nor framed
    // carries no description. A framed flow (flow-typed-zero) is checked as a culprit in the loop
    // below.
    if (flowStale)
        QCOMPARE(w.flow->accessibleDescription(), kFlowOutOfDate + reason);
    else if (!framed.contains("Textf"))
        QCOMPARE(w.flow->accessibleDescription(), QString());
    for (const QString& name : framed) {
        QWidget* culprit = w.control(qPrintable(name));
        // Only the ending is fixed here; each culprit's tooltip must equal its description.
        QVERIFY(culprit->accessibleDescription().endsWith(reason));
        QCOMPARE(culprit->toolTip(), culprit->accessibleDescription());
    }
}

void StaleMarksTest::nextGoodEditClearsEveryMark()
{
    // An unedited form supplies the palette of an unmarked flow field, which proves the fixture's
    // calculation left the flow unmarked.
    Form1 fresh;
    Calculated w;
    const QPalette flowPalette = w.flow->palette();
    const QPalette resultPalette = w.result->palette();
    QCOMPARE(flowPalette, fresh.findChild<QLineEdit*>("Textf")->palette());

    // Two faults in different fields give two frames, listed in kInputs order.
    clearAndType(w.control("Textt2"), "x");
    QVERIFY(isGrey(w.flow) && isGrey(w.result));
    clearAndType(w.control("textk"), "-1");
    QCOMPARE(w.framed(), QStringList({"Textt2", "textk"}));

    // Fixing the temperature restores the flow to kFlow100 and removes its grey, but the line
    // still cannot be calculated because of the negative roughness.
    clearAndType(w.control("Textt2"), "70");
    QCOMPARE(w.flow->text(), kFlow100);
    QVERIFY(!isGrey(w.flow));
    QCOMPARE(w.flow->toolTip(), QString());
    QCOMPARE(w.framed(), QStringList({"textk"})); // the line still fails on the roughness
    QVERIFY(isGrey(w.result));

    // Once the last fault is fixed, both palettes must equal the originals exactly, not merely
    // stop being grey.
    clearAndType(w.control("textk"), "0.0002");
    QCOMPARE(w.result->text(), kLoad100Line);
    QCOMPARE(w.framed(), QStringList());
    QCOMPARE(w.flow->palette(), flowPalette);
    QCOMPARE(w.result->palette(), resultPalette);
    for (const char* name : kInputs) {
        QCOMPARE(w.control(name)->toolTip(), QString());
        QCOMPARE(w.control(name)->accessibleDescription(), QString());
    }
    QCOMPARE(w.result->toolTip(), QString());
}

void StaleMarksTest::lineFromAnOutOfDateFlowStaysMarked()
{
    Calculated w;
    clearAndType(w.control("Textload1"), "x");
    QVERIFY(isGrey(w.flow) && isGrey(w.result));

    // The line is calculated again, but from the out-of-date flow.
    QSignalSpy writes(w.result, &QLineEdit::textChanged);
    // Changing the length recalculates the line once (one textChanged), but from the out-of-date
    // flow, so the line stays grey and keeps the load's reason.
    clearAndType(w.control("Textlen"), "5");
    QCOMPARE(writes.count(), 1);
    QVERIFY(isGrey(w.result));
    QVERIFY(w.result->toolTip().contains("“负荷(KW)”不是有效的数值"));
    QCOMPARE(w.framed(), QStringList({"Textload1"}));

    // The same flow as before comes back: nothing is written, and yet the line,
    // made from that flow, is current again.
    clearAndType(w.control("Textload1"), "100");
    QCOMPARE(w.flow->text(), kFlow100);
    QVERIFY(!isGrey(w.flow));
    QVERIFY(!isGrey(w.result));
    QCOMPARE(w.result->toolTip(), QString());
    QCOMPARE(w.framed(), QStringList());
}

void StaleMarksTest::typedFlowIsCurrent()
{
    Calculated w;
    // An empty supply temperature leaves the flow unable to be recalculated, so the figure it
    // shows turns grey.
    clearAndType(w.control("Textt1"), "");
    QVERIFY(isGrey(w.flow));

    // A typed flow counts as current, and the line is computed from it. The expected line is built
    // from the typed flow and the fixture's other inputs.
    clearAndType(w.flow, "1000");
    QVERIFY(!isGrey(w.flow));
    QCOMPARE(w.flow->toolTip(), QString());
    QVERIFY(!isGrey(w.result));
    QCOMPARE(w.result->text(),
        QString::fromStdString(
            calc::pipeResultLine({"1000", ".01575", "983.25", "0.0002", "100", "1.5", "双"})));
    QCOMPARE(w.framed(), QStringList()); // the empty supply temperature stops nothing now
}

void StaleMarksTest::typedRunCountMarksTheLineUntilApplied()
{
    Calculated w;
    auto* runs = qobject_cast<QComboBox*>(w.control("Comll"));
    // Typing into the run-count box does not recalculate: the line text stays kLoad100Line but
    // turns grey, and nothing is framed.
    clearAndType(runs, "单");
    QCOMPARE(w.result->text(), kLoad100Line);
    QVERIFY(isGrey(w.result));
    QCOMPARE(w.framed(), QStringList());

    // Typed back to the run count the line was made with: current again.
    clearAndType(runs, "双");
    QVERIFY(!isGrey(w.result));
    QCOMPARE(w.result->toolTip(), QString());

    // Applied by the next calculation.
    clearAndType(runs, "单");
    QVERIFY(isGrey(w.result));
    // "100.0" changes the length text but not its value. That is enough to trigger a calculation
    // that applies "单": P halves from 9813.74 to 4906.87 kPa, while V and R stay the same.
    clearAndType(w.control("Textlen"), "100.0");
    QCOMPARE(w.result->text(), QStringLiteral("V=5M/S   R=32712.46Pa/M    P=4906.87KPa"));
    QVERIFY(!isGrey(w.result));
    QCOMPARE(w.result->accessibleDescription(), QString());
}

void StaleMarksTest::blankFieldsAreNotMarkedButTheCulpritIs()
{
    Form1 form;
    form.show();
    auto* flow = form.findChild<QLineEdit*>("Textf");
    auto* result = form.findChild<QLineEdit*>("txtr");
    // The load starts empty: the flow cannot be calculated, but its field shows no
    // figure to be out of date.
    typeText(form.findChild<QLineEdit*>("Textt1"), "0");
    QVERIFY(!isGrey(flow));
    QCOMPARE(flow->toolTip(), QString());
    QCOMPARE(result->toolTip(), QString());
    auto* load = form.findChild<QLineEdit*>("Textload1");
    QVERIFY(isFramed(load));
    QCOMPARE(load->accessibleDescription(), QStringLiteral("“负荷(KW)”未填写数值。"));
}

void StaleMarksTest::frameKeepsTheFieldsLook()
{
    Calculated w;
    auto* diameter = w.control("ComD");
    // The geometry and image taken here show that a zero diameter typed and then replaced leaves
    // the control exactly as it was, pixel for pixel.
    const QRect geometry = diameter->geometry();
    const QImage before = diameter->grab().toImage();
    clearAndType(diameter, "0.0");
    clearAndType(diameter, ".01575");
    QCOMPARE(w.framed(), QStringList());
    QCOMPARE(diameter->geometry(), geometry);
    QCOMPARE(diameter->grab().toImage(), before);

    clearAndType(diameter, "0");
    QWidget* frame = diameter->findChild<QWidget*>(StaleMarks::frameObjectName());
    QVERIFY(frame);
    // The frame covers the whole control, lets mouse events pass through and never takes focus, so
    // the control underneath can still be used.
    QCOMPARE(frame->geometry(), diameter->rect());
    QVERIFY(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
    QCOMPARE(diameter->geometry(), geometry);
    // The frame is drawn inside the border, in red.
    const QImage framed = diameter->grab().toImage();
    // Pixels at the left edge, halfway down, and on row 1, a third of the way across, must be
    // frame colour, so the frame lies inside the control's own rectangle.
    QCOMPARE(framed.pixelColor(0, diameter->height() / 2), StaleMarks::frameColour());
    QCOMPARE(framed.pixelColor(diameter->width() / 3, 1), StaleMarks::frameColour());
}

void StaleMarksTest::implausibleInputIsFramedAndTheLineKept_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("framed");
    QTest::addColumn<QString>("reason");

    // These rows still produce a line, so no column for a grey flow is needed; only the culprit
    // fields are marked.
    QTest::newRow("negative-typed-flow")
        << "Textf"
        << "-1000" << QStringList{"Textf"} << "“管道流量（Kg/H）”为负值，管道流量必须大于零。";
    QTest::newRow("negative-density")
        << "Textr"
        << "-983.25" << QStringList{"Textr"} << "“介质密度（Kg/m3)”为负值，介质密度必须大于零。";
    QTest::newRow("negative-length") << "Textlen"
                                     << "-100" << QStringList{"Textlen"}
                                     << "“管长(M)”为负值，管长不能小于零。";
    QTest::newRow("negative-coefficient")
        << "Textr1"
        << "-1.5" << QStringList{"Textr1"} << "“局部阻力系数”为负值，局部阻力系数不能小于零。";
    QTest::newRow("negative-load") << "Textload1"
                                   << "-100" << QStringList{"Textload1"}
                                   << "“负荷(KW)”为负值，负荷必须大于零。";
    // A supply temperature of 60, below the return temperature, frames both temperature fields.
    QTest::newRow("supply-below-return")
        << "Textt1"
        << "60" << QStringList{"Textt1", "Textt2"}
        << "“供水温度”不高于“回水温度”，供水温度须高于回水温度才能由负荷计算管道流量。";
}

// The form shows the line its formulas give, in its own colour; the field no pipe
// run has is framed with the reason, and the next plausible edit takes the frame away.
void StaleMarksTest::implausibleInputIsFramedAndTheLineKept()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QStringList, framed);
    QFETCH(QString, reason);

    Calculated w;
    QWidget* edited = w.control(qPrintable(control));
    const QString original = textOf(edited);
    clearAndType(edited, typed);

    // The expected line is recomputed from the form's own field texts through
    // calc::pipeResultLine, so the check holds whatever the implausible value makes of it.
    const Form1::Fields f = w.form.fields();
    const auto utf8 = [](const QString& text) { return text.toStdString(); };
    const std::string g = utf8(f.flow), d = utf8(f.diameter), rho = utf8(f.density), k = utf8(f.roughness),
                      len = utf8(f.length), zeta = utf8(f.coefficient), runs = utf8(f.runCount);
    QCOMPARE(w.result->text(), QString::fromStdString(calc::pipeResultLine({g, d, rho, k, len, zeta, runs})));
    QVERIFY(!isGrey(w.result));
    QVERIFY(!isGrey(w.flow));
    QCOMPARE(w.result->toolTip(), QString());
    QCOMPARE(w.framed(), framed);
    for (const QString& name : framed) {
        QWidget* culprit = w.control(qPrintable(name));
        QCOMPARE(culprit->toolTip(), reason);
        QCOMPARE(culprit->accessibleDescription(), reason);
    }

    // Typing back the original text must remove every frame and tooltip and bring back
    // kLoad100Line.
    clearAndType(edited, original);
    QCOMPARE(w.result->text(), kLoad100Line);
    QCOMPARE(w.framed(), QStringList());
    for (const char* name : kInputs)
        QCOMPARE(w.control(name)->toolTip(), QString());
}

// QTEST_MAIN creates the QApplication that the widgets, focus queries and grabs in these tests
// need.
QTEST_MAIN(StaleMarksTest)
#include "stale_marks_test.moc"
