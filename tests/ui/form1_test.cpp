/*
 * Drives a Form1 window through Qt Test to pin down how it behaves: its starting texts and lists,
 * which edits start the flow and pipe calculations and how often each writes, what failed or equal
 * inputs leave untouched, and its geometry, colours, fonts, tab order and accessible names. Each
 * test builds its own Form1, shows it where input needs a visible window, finds controls by object
 * name and feeds them key and mouse events through QTest or the typing helpers. Writes are
 * observed through textChanged, by connected lambdas, QSignalSpy or WriteCounter. Data-driven
 * cases pair a _data slot that adds rows with a test slot that fetches its columns, and
 * initTestCase sets locale and fonts once before any test runs.
 */
#include "tests/ui/typing.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

using typing::clearAndType;
using typing::typeText;
using typing::WriteCounter;

// Marker put into the result field by hand. A test knows a calculation ran when this text is gone,
// since typing into the result itself starts nothing.
const QString kStale = typing::WriteCounter::kMarker;

// The result line for a load of 100 kW with every other field as it starts,
// but for a length of 100 m.
const QString kLoad100Line = QStringLiteral("V=5M/S   R=32712.46Pa/M    P=9813.74KPa");

} // namespace

// Qt Test runs each private slot as a test function in declaration order. A slot named X_data
// supplies the rows for X, which then runs once per row.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void startsWithItsInitialTexts();
    void typingTheLoadRunsTheChainPerKey();
    void triggers_data();
    void triggers();
    void choosingADiameterRecalculatesOnce();
    void typingADiameterRecalculatesPerNumber();
    void returnAndTabAfterTypingStartNothing();
    void typedRunCountCountsOnTheNextEdit();
    void failedCalculationWritesNothing();
    void equalTemperaturesChangeNothing();
    void choosingARunCountBeforeALoadKeepsTheWindow();
    void listsNeverGrow();
    void exitButtonEndsAndOnlyWhenPressed();
    void layout_data();
    void layout();
    void labelsFitTheirCaptions();
    void fonts_data();
    void fonts();
    void focusOrder();
    void fieldsAreNamedByTheirCaptions();
};

// Qt Test calls this once before the first test function, so the settings below hold for every
// Form1 the tests build afterwards.
void Form1Test::initTestCase()
{
    // The C locale uses a point as decimal separator on any machine, so texts such as "983.25" and
    // "3444.97607655502" compare exactly.
    QLocale::setDefault(QLocale::c());
    appearance::mapFontFamilies();
}

void Form1Test::startsWithItsInitialTexts()
{
    Form1 form;
    form.show();
    // Each line edit is paired with the text it must hold right after construction: Textf starts
    // as a single blank and txtr as empty.
    const struct {
        const char* name;
        QString text;
    } fields[] = {{"Textt1", "95"}, {"Textt2", "70"}, {"Textload1", ""}, {"Textf", " "}, {"Textr", "983.25"},
        {"textk", "0.0002"}, {"Textlen", "0"}, {"Textr1", "1.5"}, {"txtr", ""}};
    for (const auto& [name, text] : fields) {
        auto* edit = form.findChild<QLineEdit*>(name);
        QVERIFY2(edit, name);
        QCOMPARE(edit->text(), text);
    }

    // ComD shows ".01575", which matches no list entry (the first is "0.01575"), so currentIndex
    // stays -1 for both boxes even though each shows a text.
    auto* comD = form.findChild<QComboBox*>("ComD");
    auto* comll = form.findChild<QComboBox*>("Comll");
    QVERIFY(comD && comll);
    QCOMPARE(comD->currentText(), QStringLiteral(".01575"));
    QCOMPARE(comll->currentText(), QStringLiteral("双"));
    QStringList diameters;
    for (int i = 0; i < comD->count(); ++i)
        diameters << comD->itemText(i);
    QCOMPARE(diameters,
        QStringList({"0.01575", "0.02125", "0.027", "0.03575", "0.041", "0.053", "0.068", "0.0805", "0.106",
            "0.131", "0.156", "0.207", "0.261", "0.311", "0.363", "0.412", "0.464", "0.515", "0.616"}));
    QCOMPARE(comll->count(), 2);
    QCOMPARE(comll->itemText(0), QStringLiteral("单"));
    QCOMPARE(comll->itemText(1), QStringLiteral("双"));
    QCOMPARE(comD->currentIndex(), -1);
    QCOMPARE(comll->currentIndex(), -1);

    QCOMPARE(form.windowTitle(), QStringLiteral("HEAT  PIPE LINES CALCULATION"));
    // The icon must carry exactly a 16 and a 32 pixel image.
    QCOMPARE(form.windowIcon().availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    // Focus starts in the load field, which is also the first stop of the tab chain checked in
    // focusOrder.
    QCOMPARE(form.focusWidget(), form.findChild<QLineEdit*>("Textload1"));

    // From no chosen entry, the first Down key chooses the first entry.
    QTest::keyClick(comD, Qt::Key_Down);
    QCOMPARE(comD->currentText(), QStringLiteral("0.01575"));
}

void Form1Test::typingTheLoadRunsTheChainPerKey()
{
    Form1 form;
    form.show();
    auto* load = form.findChild<QLineEdit*>("Textload1");
    auto* flow = form.findChild<QLineEdit*>("Textf");
    auto* result = form.findChild<QLineEdit*>("txtr");
    // log records flow and result writes interleaved, in the order their signals fire, so the
    // expected list pins down the ordering as well as the values.
    QStringList log;
    connect(flow, &QLineEdit::textChanged, this, [&](const QString& t) { log << "flow " + t; });
    connect(result, &QLineEdit::textChanged, this, [&](const QString& t) { log << "result " + t; });

    // Three keys give the load texts "1", "10" and "100". Each raises the flow tenfold (34.45,
    // 344.50, 3444.98) and V from 0.05 to 0.5 to 5 M/S, while P shows 0 with Textlen still at its
    // initial 0.
    QTest::keyClicks(load, "100");

    // The window hears of the flow's write first and runs the hydraulics inside
    // it, so each result is in place before the write returns.
    QCOMPARE(log,
        QStringList({"result V=0.05M/S   R=4.36Pa/M    P=0KPa", "flow 34.4497607655502",
            "result V=0.5M/S   R=334.91Pa/M    P=0KPa", "flow 344.497607655502",
            "result V=5M/S   R=32712.46Pa/M    P=0KPa", "flow 3444.97607655502"}));
}

void Form1Test::triggers_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed"); // typed into the control; empty: choose the next entry
    // runsFlow: the flow field was rewritten by the flow calculation. runsPipe: the result field
    // was rewritten by the pipe calculation.
    QTest::addColumn<bool>("runsFlow");
    QTest::addColumn<bool>("runsPipe");

    // In these rows only the two temperatures and the load rerun the flow calculation. Every other
    // input reruns just the pipe calculation, except a typed run count and text typed into the
    // result itself.
    QTest::newRow("supply-temperature") << "Textt1"
                                        << "1" << true << true;
    QTest::newRow("return-temperature") << "Textt2"
                                        << "1" << true << true;
    QTest::newRow("load") << "Textload1"
                          << "1" << true << true;
    QTest::newRow("flow-by-hand") << "Textf"
                                  << "1" << false << true;
    QTest::newRow("density") << "Textr"
                             << "1" << false << true;
    QTest::newRow("roughness") << "textk"
                               << "1" << false << true;
    QTest::newRow("length") << "Textlen"
                            << "1" << false << true;
    QTest::newRow("coefficient") << "Textr1"
                                 << "1" << false << true;
    QTest::newRow("diameter-typed") << "ComD"
                                    << "1" << false << true;
    QTest::newRow("diameter-chosen") << "ComD"
                                     << "" << false << true;
    QTest::newRow("run-count-chosen") << "Comll"
                                      << "" << false << true;
    // A typed run count does not recalculate at once; typedRunCountCountsOnTheNextEdit shows it is
    // taken up by the next edit instead.
    QTest::newRow("run-count-typed") << "Comll"
                                     << "x" << false << false;
    QTest::newRow("result-typed") << "txtr"
                                  << "x" << false << false;
}

void Form1Test::triggers()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(bool, runsFlow);
    QFETCH(bool, runsPipe);

    Form1 form;
    form.show();
    auto* load = form.findChild<QLineEdit*>("Textload1");
    auto* flow = form.findChild<QLineEdit*>("Textf");
    auto* result = form.findChild<QLineEdit*>("txtr");
    // A load first, so both calculations have usable input and any later trigger can write fresh
    // values.
    QTest::keyClicks(load, "100");
    // Markers that only a calculation overwrites: a flow typed by hand (which
    // itself recalculates) and a result typed by hand (which starts nothing).
    flow->setText("1000");
    // Set after the flow, because the flow's own write recalculates and would overwrite a marker
    // written earlier.
    result->setText(kStale);

    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    // An empty typed value means choosing the next entry with Down. Otherwise the text goes into
    // the box's line edit for combo boxes, or straight into the widget.
    if (auto* box = qobject_cast<QComboBox*>(widget); box && typed.isEmpty())
        QTest::keyClick(box, Qt::Key_Down);
    else if (box)
        typeText(box->lineEdit(), typed);
    else
        typeText(widget, typed);

    // Typing "1" into the flow itself appends to "1000", so the untouched value there is "10001".
    // Any other text means the flow calculation wrote.
    QCOMPARE(flow->text() != (control == "Textf" ? "10001" : "1000"), runsFlow);
    // Text typed into the result just lands after the marker, and no calculation replaces it.
    if (control == "txtr")
        QCOMPARE(result->text(), kStale + typed);
    else
        QCOMPARE(result->text() != kStale, runsPipe);
}

void Form1Test::choosingADiameterRecalculatesOnce()
{
    Form1 form;
    form.show();
    QTest::keyClicks(form.findChild<QLineEdit*>("Textload1"), "100");
    auto* comD = form.findChild<QComboBox*>("ComD");
    // Created after the load is typed, so only result writes from here on are counted.
    WriteCounter counter(form.findChild<QLineEdit*>("txtr"));

    // From index -1 the first Down chooses 0.01575 and the second 0.02125. That is two choices and
    // two writes, with V falling from 5 to 2.74 M/S as the diameter grows.
    QTest::keyClick(comD, Qt::Key_Down); // 0.01575
    QTest::keyClick(comD, Qt::Key_Down); // 0.02125

    QCOMPARE(counter.writes(),
        QStringList({"V=5M/S   R=32712.46Pa/M    P=0KPa", "V=2.74M/S   R=6619.96Pa/M    P=0KPa"}));

    // Choosing with the mouse in the open list counts once too.
    comD->showPopup();
    QAbstractItemView* view = comD->view();
    // Clicks the centre of row 0 in the open list, going back to 0.01575. The mouse choice adds
    // exactly one write, making three.
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QCOMPARE(comD->currentText(), QStringLiteral("0.01575"));
    QCOMPARE(counter.writes().size(), 3);
}

void Form1Test::typingADiameterRecalculatesPerNumber()
{
    Form1 form;
    form.show();
    QTest::keyClicks(form.findChild<QLineEdit*>("Textload1"), "100");
    auto* comD = form.findChild<QComboBox*>("ComD");
    // The diameter edit is emptied before the counter starts, so the clearing is not counted.
    clearAndType(comD->lineEdit(), "");
    WriteCounter counter(form.findChild<QLineEdit*>("txtr"));

    // "." is no number and ".0" no usable diameter: neither changes anything.
    typeText(comD->lineEdit(), ".053");

    // Of the texts ".", ".0", ".05" and ".053", only the last two write: V=0.5 M/S for 0.05 and
    // 0.44 M/S for 0.053.
    QCOMPARE(counter.writes().size(), 2);
    QVERIFY(counter.writes().at(0).startsWith("V=0.5M/S"));
    QVERIFY(counter.writes().at(1).startsWith("V=0.44M/S"));
}

void Form1Test::returnAndTabAfterTypingStartNothing()
{
    Form1 form;
    form.show();
    // Tab and focus checks need the window active, or key focus does not move between its
    // controls.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.findChild<QLineEdit*>("Textload1"), "100");
    auto* comD = form.findChild<QComboBox*>("ComD");
    auto* runs = form.findChild<QComboBox*>("Comll");
    comD->lineEdit()->setFocus();
    clearAndType(comD->lineEdit(), "");
    WriteCounter counter(form.findChild<QLineEdit*>("txtr"));

    // An entry's text typed by hand: each key that makes a diameter recalculates
    // ("0.06" and "0.068"); Return and leaving the box do not count as a choice.
    typeText(comD->lineEdit(), "0.068");
    QCOMPARE(counter.writes().size(), 2);
    QTest::keyClick(comD->lineEdit(), Qt::Key_Return);
    QTest::keyClick(comD->lineEdit(), Qt::Key_Tab);
    // The Tab really moved focus out of the box, so leaving it was exercised and still wrote
    // nothing.
    QVERIFY(!comD->hasFocus());

    runs->lineEdit()->setFocus();
    // Typing the exact text of the first run count entry neither chooses it nor recalculates: the
    // count stays 2 and both indices stay -1 below.
    clearAndType(runs->lineEdit(), "单");
    QTest::keyClick(runs->lineEdit(), Qt::Key_Return);
    QTest::keyClick(runs->lineEdit(), Qt::Key_Tab);
    QCOMPARE(counter.writes().size(), 2);
    QCOMPARE(comD->currentIndex(), -1);
    QCOMPARE(runs->currentIndex(), -1);
}

void Form1Test::typedRunCountCountsOnTheNextEdit()
{
    Form1 form;
    form.show();
    auto* len = form.findChild<QLineEdit*>("Textlen");
    auto* result = form.findChild<QLineEdit*>("txtr");
    // Length 100 first, so P is nonzero and a change of run count would show in it.
    clearAndType(len, "100");
    QTest::keyClicks(form.findChild<QLineEdit*>("Textload1"), "100");
    QCOMPARE(result->text(), kLoad100Line);

    auto* runs = form.findChild<QComboBox*>("Comll");
    clearAndType(runs->lineEdit(), "单");
    QCOMPARE(runs->currentText(), QStringLiteral("单"));
    // The typed run count alone leaves the result line as it was.
    QCOMPARE(result->text(), kLoad100Line);

    // Retyping the same length as "100.0" reruns the calculation, and now the typed run count
    // applies: P halves from 9813.74 to 4906.87 KPa while V and R stay the same.
    clearAndType(len, "100.0");
    QCOMPARE(result->text(), QStringLiteral("V=5M/S   R=32712.46Pa/M    P=4906.87KPa"));
}

void Form1Test::failedCalculationWritesNothing()
{
    Form1 form;
    form.show();
    auto* flow = form.findChild<QLineEdit*>("Textf");
    auto* result = form.findChild<QLineEdit*>("txtr");
    auto* comD = form.findChild<QComboBox*>("ComD");
    clearAndType(form.findChild<QLineEdit*>("Textlen"), "100");
    QTest::keyClicks(form.findChild<QLineEdit*>("Textload1"), "100");
    QCOMPARE(result->text(), kLoad100Line);
    // A written field shows the start of its text.
    QCOMPARE(result->cursorPosition(), 0);
    QCOMPARE(flow->cursorPosition(), 0);
    // The whole result line fits inside the field's content area, so none of it is cut off.
    QVERIFY(result->fontMetrics().horizontalAdvance(kLoad100Line) < result->contentsRect().width());

    // The spies start after the good result, so any write from the failing edits below would be
    // counted.
    QSignalSpy resultWrites(result, &QLineEdit::textChanged);
    QSignalSpy flowWrites(flow, &QLineEdit::textChanged);
    clearAndType(comD->lineEdit(), "0");                        // division by zero
    clearAndType(form.findChild<QLineEdit*>("textk"), "0.2");   // search gives up
    clearAndType(form.findChild<QLineEdit*>("Textr"), "1e999"); // not a number
    clearAndType(form.findChild<QLineEdit*>("Textt2"), "x");    // flow fails first
    // Each failure leaves both fields with their last good texts rather than clearing or partly
    // updating them.
    QCOMPARE(resultWrites.count(), 0);
    QCOMPARE(flowWrites.count(), 0);
    QCOMPARE(result->text(), kLoad100Line);
    QCOMPARE(flow->text(), QStringLiteral("3444.97607655502"));
}

void Form1Test::equalTemperaturesChangeNothing()
{
    Form1 form;
    form.show();
    // Supply and return are both 95, so the temperature difference is zero.
    clearAndType(form.findChild<QLineEdit*>("Textt2"), "95");
    auto* flow = form.findChild<QLineEdit*>("Textf");
    auto* result = form.findChild<QLineEdit*>("txtr");
    QSignalSpy writes(flow, &QLineEdit::textChanged);
    QTest::keyClicks(form.findChild<QLineEdit*>("Textload1"), "100");
    // None of the three load keys writes a flow, and the result stays empty as well.
    QCOMPARE(writes.count(), 0);
    QCOMPARE(flow->text(), QStringLiteral(" "));
    QCOMPARE(result->text(), QString());
}

void Form1Test::choosingARunCountBeforeALoadKeepsTheWindow()
{
    Form1 form;
    form.show();
    auto* runs = form.findChild<QComboBox*>("Comll");
    // Down from index -1 chooses the first run count entry before any load exists.
    QTest::keyClick(runs, Qt::Key_Down);
    QCOMPARE(runs->currentText(), QStringLiteral("单"));
    // The window stays open and the result empty: choosing with no load neither closes the form
    // nor writes.
    QVERIFY(form.isVisible());
    QCOMPARE(form.findChild<QLineEdit*>("txtr")->text(), QString());

    // The window goes on working: a load now gives a result.
    QTest::keyClicks(form.findChild<QLineEdit*>("Textload1"), "100");
    QCOMPARE(form.findChild<QLineEdit*>("txtr")->text(), QStringLiteral("V=5M/S   R=32712.46Pa/M    P=0KPa"));
}

void Form1Test::listsNeverGrow()
{
    Form1 form;
    form.show();
    auto* comD = form.findChild<QComboBox*>("ComD");
    auto* runs = form.findChild<QComboBox*>("Comll");
    // "0.5" is no list entry. Return must not add it, nor the retyped entry text "0.068", nor "x"
    // in the run count box.
    clearAndType(comD->lineEdit(), "0.5");
    QTest::keyClick(comD->lineEdit(), Qt::Key_Return);
    clearAndType(comD->lineEdit(), "0.068");
    QTest::keyClick(comD->lineEdit(), Qt::Key_Return);
    clearAndType(runs->lineEdit(), "x");
    QTest::keyClick(runs->lineEdit(), Qt::Key_Return);
    // The counts stay at the starting 19 and 2 entries, while the typed text remains the box's
    // current text.
    QCOMPARE(comD->count(), 19);
    QCOMPARE(runs->count(), 2);
    QCOMPARE(comD->currentText(), QStringLiteral("0.068"));
}

void Form1Test::exitButtonEndsAndOnlyWhenPressed()
{
    Form1 form;
    form.show();
    auto* load = form.findChild<QLineEdit*>("Textload1");
    // Return and Escape in a field or on the form must leave the window open; only the Command2
    // click closes it.
    QTest::keyClick(load, Qt::Key_Return);
    QTest::keyClick(load, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());

    QTest::mouseClick(form.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

void Form1Test::layout_data()
{
    // Places and sizes in twips, as the form stores them.
    QTest::addColumn<QString>("control");
    // A width of 0 marks a label that sizes itself, so only its position is compared.
    QTest::addColumn<QRect>("twips");
    // An invalid QColor, as for Comll's text and both colours of Command2, means that colour is
    // not checked.
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    // field is the background of the entry controls; label and red are the caption colours.
    const QColor field(255, 255, 192), black(0, 0, 0), label(192, 255, 192), red(255, 0, 0);
    QTest::newRow("Textt2") << "Textt2" << QRect(1260, 1416, 720, 396) << field << black;
    QTest::newRow("Textt1") << "Textt1" << QRect(360, 1428, 708, 396) << field << black;
    QTest::newRow("textk") << "textk" << QRect(4152, 1428, 948, 396) << field << black;
    QTest::newRow("Textr1") << "Textr1" << QRect(5772, 1428, 948, 396) << field << black;
    QTest::newRow("Textr") << "Textr" << QRect(2424, 1440, 948, 396) << field << black;
    QTest::newRow("Textload1") << "Textload1" << QRect(480, 2508, 1350, 396) << field << black;
    QTest::newRow("Textf") << "Textf" << QRect(2550, 2520, 1104, 396) << field << black;
    QTest::newRow("Textlen") << "Textlen" << QRect(4476, 2520, 732, 396) << field << black;
    QTest::newRow("ComD") << "ComD" << QRect(5664, 2580, 1212, 348) << field << black;
    QTest::newRow("txtr") << "txtr" << QRect(2484, 3600, 3855, 612) << QColor(255, 224, 192) << black;
    QTest::newRow("Comll") << "Comll" << QRect(408, 3648, 996, 348) << field << QColor();
    QTest::newRow("Command2") << "Command2" << QRect(3276, 4440, 1212, 372) << QColor() << QColor();
    // Labels: only the place counts, they size themselves.
    QTest::newRow("Label5") << "Label5" << QRect(1200, 315, 0, 0) << QColor(255, 224, 192)
                            << QColor(0, 0, 255);
    QTest::newRow("Label12") << "Label12" << QRect(5664, 1152, 0, 0) << label << red;
    QTest::newRow("Label11") << "Label11" << QRect(3936, 1164, 0, 0) << label << red;
    QTest::newRow("Label10") << "Label10" << QRect(2184, 1176, 0, 0) << label << red;
    QTest::newRow("Label8") << "Label8" << QRect(1260, 1176, 0, 0) << label << red;
    QTest::newRow("Label7") << "Label7" << QRect(324, 1176, 0, 0) << label << red;
    QTest::newRow("Label2") << "Label2" << QRect(4464, 2268, 0, 0) << label << red;
    QTest::newRow("Label3") << "Label3" << QRect(5868, 2268, 0, 0) << label << red;
    QTest::newRow("Label1") << "Label1" << QRect(840, 2280, 0, 0) << label << red;
    QTest::newRow("Label9") << "Label9" << QRect(2415, 2280, 0, 0) << label << red;
    QTest::newRow("Label4") << "Label4" << QRect(3324, 3144, 0, 0) << label << red;
    QTest::newRow("Label13") << "Label13" << QRect(300, 3312, 0, 0) << label << red;
}

void Form1Test::layout()
{
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    Form1 form;
    form.show();
    // Every row also checks the fixed window size and its grey background.
    QCOMPARE(form.size(), QSize(479, 342));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(224, 224, 224));

    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    QVERIFY(widget->isVisible() && widget->isEnabled());
    // 15 twips make a pixel, rounded: Textt2 at (1260, 1416) lands at (84, 94), and ComD's width
    // of 1212 twips becomes 81 pixels.
    auto px = [](int t) { return qRound(t / 15.0); };
    QCOMPARE(widget->pos(), QPoint(px(twips.x()), px(twips.y())));
    if (twips.width() > 0)
        QCOMPARE(widget->size(), QSize(px(twips.width()), px(twips.height())));
    // Everything stays inside the window.
    QVERIFY2(form.rect().contains(widget->geometry()), qPrintable(control));

    // Labels are checked on the Window and WindowText roles they paint with, and so must fill
    // their background. Other controls are checked on the Base and Text roles of their input area.
    if (qobject_cast<QLabel*>(widget)) {
        QVERIFY(widget->autoFillBackground());
        QCOMPARE(widget->palette().color(QPalette::Window), background);
        QCOMPARE(widget->palette().color(QPalette::WindowText), text);
    } else if (background.isValid()) {
        QCOMPARE(widget->palette().color(QPalette::Base), background);
        if (text.isValid())
            QCOMPARE(widget->palette().color(QPalette::Text), text);
    }
}

void Form1Test::labelsFitTheirCaptions()
{
    Form1 form;
    form.show();
    const auto labels = form.findChildren<QLabel*>();
    // Exactly the twelve labels listed in layout_data.
    QCOMPARE(labels.size(), 12);
    for (QLabel* label : labels) {
        // The caption's single-line extent in the label's own font must fit, and the label's size
        // must equal its size hint.
        const QSize caption = label->fontMetrics().size(Qt::TextSingleLine, label->text());
        QVERIFY2(label->width() >= caption.width() && label->height() >= caption.height(),
            qPrintable(label->objectName()));
        QCOMPARE(label->size(), label->sizeHint());
    }
    // The title keeps its leading blank; the density caption mixes bracket widths.
    QCOMPARE(form.findChild<QLabel*>("Label5")->text(), QStringLiteral(" 热水采暖水力计算程序"));
    QCOMPARE(form.findChild<QLabel*>("Label10")->text(), QStringLiteral("介质密度（Kg/m3)"));
}

void Form1Test::fonts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family"); // as the form names it
    QTest::addColumn<qreal>("points");
    // The faces that may draw it, best first: the named family where installed,
    // else the first installed stand-in of the same style.
    QTest::addColumn<QStringList>("faces");

    const QString kai = "楷体_GB2312", hei = "黑体", arial = "Arial", song = "宋体";
    const QStringList kaiFaces = {kai, "AR PL UKai CN", "AR PL UKai TW", "KaiTi", "STKaiti"};
    const QStringList heiFaces = {hei, "WenQuanYi Micro Hei", "SimHei", "Noto Sans CJK SC", "Heiti SC"};
    const QStringList arialFaces = {arial, "Liberation Sans", "Arimo"};
    // The result field has the window's font: Song where installed, else a narrow sans
    // that keeps the result line inside its field.
    const QStringList songFaces = {song, "SimSun", "AR PL UMing CN", "Liberation Sans", "Arimo"};
    // All ten entry controls use 10.5-point Arial, and the nine field captions use 9-point Kai.
    for (const char* name :
        {"Textt1", "Textt2", "Textload1", "Textf", "Textr", "textk", "Textlen", "Textr1", "ComD", "Comll"})
        QTest::newRow(name) << name << arial << 10.5 << arialFaces;
    for (const char* name :
        {"Label1", "Label2", "Label3", "Label7", "Label8", "Label9", "Label10", "Label11", "Label12"})
        QTest::newRow(name) << name << kai << 9.0 << kaiFaces;
    // Label13 differs from the other Kai captions only in its size.
    QTest::newRow("Label13") << "Label13" << kai << 10.5 << kaiFaces;
    QTest::newRow("Label4") << "Label4" << hei << 16.5 << heiFaces;
    QTest::newRow("Command2") << "Command2" << hei << 16.5 << heiFaces;
    QTest::newRow("Label5") << "Label5" << hei << 24.0 << heiFaces;
    QTest::newRow("txtr") << "txtr" << song << 9.0 << songFaces;
}

void Form1Test::fonts()
{
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(QStringList, faces);

    // Not shown: the font settings are checked without a window on screen.
    Form1 form;
    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    const QFont font = widget->font();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), points);
    // Every control has normal weight and no italic, underline or strike-out.
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());

    const QStringList installed = QFontDatabase::families();
    // Takes the first face in list order that the font database reports as installed, matched
    // ignoring case.
    const auto best = std::find_if(faces.cbegin(), faces.cend(),
        [&](const QString& face) { return installed.contains(face, Qt::CaseInsensitive); });
    // The row is skipped rather than failed where no listed face exists, since matching would then
    // depend on the machine.
    if (best == faces.cend())
        QSKIP("none of the faces for this family is installed here");
    // The family the system actually resolves must be that first installed face, compared
    // case-folded.
    QCOMPARE(QFontInfo(font).family().toCaseFolded(), best->toCaseFolded());
}

void Form1Test::focusOrder()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QStringList order;
    // Thirteen Tabs visit twelve controls and come back to Textload1, which shows the chain is
    // closed.
    for (int i = 0; i < 13; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // A combo box's edit text holds the focus for its box.
        if (auto* box = qobject_cast<QComboBox*>(focused->parentWidget()))
            focused = box;
        order << focused->objectName();
        // Tab goes to the widget that really has focus, the combo's inner edit, not the box
        // recorded above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order,
        QStringList({"Textload1", "Textlen", "txtr", "ComD", "Command2", "Textt1", "Textt2", "Textr", "Textf",
            "textk", "Textr1", "Comll", "Textload1"}));
}

void Form1Test::fieldsAreNamedByTheirCaptions()
{
    Form1 form;
    const struct {
        const char* control;
        const char* label;
    } pairs[] = {{"Textt1", "Label7"}, {"Textt2", "Label8"}, {"Textr", "Label10"}, {"textk", "Label11"},
        {"Textr1", "Label12"}, {"Textload1", "Label1"}, {"Textf", "Label9"}, {"Textlen", "Label2"},
        {"ComD", "Label3"}, {"Comll", "Label13"}, {"txtr", "Label4"}};
    // Eleven controls, each paired with the caption above it; the result field goes with Label4.
    for (const auto& [control, label] : pairs) {
        auto* widget = form.findChild<QWidget*>(control);
        auto* caption = form.findChild<QLabel*>(label);
        QVERIFY(widget && caption);
        // Each field's accessible name is its caption's exact text.
        QCOMPARE(widget->accessibleName(), caption->text());
        // Each caption stands just above its field.
        QVERIFY2(caption->geometry().bottom() <= widget->geometry().top() + 2, control);
    }
}

// Creates the application object Qt Test needs for widgets and runs every test slot. The moc
// include compiles the meta-object code for Form1Test, which is declared in this file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
