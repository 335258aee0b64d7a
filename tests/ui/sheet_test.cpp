/*
 * Drives the sheet features through a real MainWindow, as a user would: typing into the form, the
 * sheet editor's actions, the sheet dock's table and proxy, the assistant's profiles, the undo
 * stack, saving, opening, recovery files and exports. Each check reads the model's sheet back
 * through SheetEditor, and often the dialog text through prompt, whose queued answers stand in for
 * the user at each question. All tests share one temporary folder that holds HOME, the settings
 * and the sheet files. init empties the queued answers, the recovery folder and the settings
 * before each test, so no test sees another's files or remembered window state. Many tests end by
 * queueing Discard, the answer to the unsaved-changes question that closing can ask.
 */
#include "design/limits.h"
#include "sheet/sheet_file.h"
#include "tests/ui/typing.h"
#include "ui/assistant/assistant_dock.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"
#include "ui/main_window.h"
#include "ui/prompt.h"
#include "ui/sheet/recovery_files.h"
#include "ui/sheet/row_display.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_document.h"
#include "ui/sheet/sheet_editor.h"
#include "ui/sheet/sheet_model.h"
#include "ui/sheet/sheet_report.h"
#include "ui/sheet/window_files.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

using typing::child;
using typing::clearAndType;
using typing::typeText;

// The window's title while no sheet file is named. A new window shows it, and so does a window
// after newSheet.
const QString kCaption = QStringLiteral("HEAT  PIPE LINES CALCULATION");

// Finds a form line edit by its object name. boxEdit reaches the editable line inside a combo box,
// because the diameter (ComD) and run-count (Comll) fields are combos.
QLineEdit* field(MainWindow& w, const char* name) { return child<QLineEdit>(w.form(), name); }
QLineEdit* boxEdit(MainWindow& w, const char* name) { return child<QComboBox>(w.form(), name)->lineEdit(); }

// Fires a sheet editor action by its object name, the same action a menu item or shortcut would
// reach.
void trigger(MainWindow& w, const char* action) { w.sheetEditor()->action(action)->trigger(); }

// Types a run into the form as a user would: each field given is cleared and typed.
struct Run {
    QString load;
    QString flow; // typed after the load when not empty
    QString diameter;
    // Typed into the Comll combo's text, for example "单" or "双".
    QString runCount;
    QString length;
};

// A field left empty is skipped, so the form keeps whatever it showed before. The load is typed
// before the flow because a load typed after a flow makes the flow derived again (see
// good-load-after-a-typed-flow), and the typed flow would be lost.
void typeRun(MainWindow& w, const Run& run)
{
    if (!run.load.isEmpty())
        clearAndType(field(w, "Textload1"), run.load);
    if (!run.flow.isEmpty())
        clearAndType(field(w, "Textf"), run.flow);
    if (!run.diameter.isEmpty())
        clearAndType(boxEdit(w, "ComD"), run.diameter);
    if (!run.runCount.isEmpty())
        clearAndType(boxEdit(w, "Comll"), run.runCount);
    if (!run.length.isEmpty())
        clearAndType(field(w, "Textlen"), run.length);
}

// What a test compares of a sheet: each row's label and inputs.
using Snapshot = std::vector<std::pair<std::string, sheet::RowInputs>>;

// Only labels and inputs are taken, never outcomes. Two snapshots are equal when the same texts
// were entered, even if results were worked out again in between.
Snapshot snapshot(const MainWindow& w)
{
    Snapshot s;
    for (const sheet::Row& row : w.sheetEditor()->model()->sheet().rows())
        s.emplace_back(row.label, row.inputs);
    return s;
}

// Returns an empty array when the file cannot be opened, so a missing file fails any startsWith
// check on expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes the file hold exactly these bytes, even if a longer file of the same name was
// there before.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Lets the QTest data columns of type Run hold Run values.
Q_DECLARE_METATYPE(Run)

class SheetTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests; init runs before every test function and before each of its data
    // rows.
    void initTestCase();
    void init();

    void sheetOpensBelowTheFormAndIsRemembered();
    void addAndRecallThroughTheWindow_data();
    void addAndRecallThroughTheWindow();
    void addRecordsWhatWasTyped_data();
    void addRecordsWhatWasTyped();
    void replaceKeepsTheLabel();
    void editsStayWithinTheSheetLimits();
    void addingStopsAtTheRowLimit();
    void shortcutsWorkWhileTypingInTheForm();
    void everyEditUndoesAndRedoes_data();
    void everyEditUndoesAndRedoes();
    void sheetFollowsTheAssistantsProfile();
    void profileHasOneOwner();
    void unknownProfileFallsBackVisibly();
    void customProfileIsTheSheets();
    void numericColumnsSortAsNumbers();
    void labelsSortInNaturalOrder();
    void saveAndOpenRoundTrip();
    void savingAlwaysNamesASheetFile_data();
    void savingAlwaysNamesASheetFile();
    void openingTellsTheFormatByContent();
    void refusedFileKeepsTheSheet_data();
    void refusedFileKeepsTheSheet();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void recoveryFileIsWrittenAndOffered_data();
    void recoveryFileIsWrittenAndOffered();
    void unreadableRecoveryFileIsMovedAside();
    void earlierVersionsRecoveryFileIsOffered();
    void exportsWriteEachFormat_data();
    void exportsWriteEachFormat();
    void pdfReportReadsBack();

private:
    // One folder for the whole run. It holds the fake home, the settings and every sheet file the
    // tests write, and it is removed with the test object.
    QTemporaryDir m_dir;
};

void SheetTest::initTestCase()
{
    // The C locale makes numbers appear with a dot and no group separators, which the texts the
    // tests compare against assume.
    QLocale::setDefault(QLocale::c());
    appearance::mapFontFamilies();
    // The recovery files and the settings of this run only, never the user's nor
    // another run's: test mode keeps them under the home folder's .qttest, and the
    // home folder is this run's own.
    QVERIFY(m_dir.isValid());
    // HOME is set before test mode is turned on, so the test-mode paths QStandardPaths gives (the
    // recovery folder among them) land under this run's folder. The next check confirms it.
    qputenv("HOME", m_dir.filePath("home").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(recovery_files::directory().startsWith(m_dir.path()));
    // Window settings, such as whether the sheet dock is shown, go to this run's config folder.
    // init removes that folder before each test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
}

void SheetTest::init()
{
    // Answers left queued by an earlier test would otherwise answer this test's first dialog.
    prompt::clearAnswers();
    QDir(recovery_files::directory()).removeRecursively();
    // The single recovery file kept beside the folder; earlierVersionsRecoveryFileIsOffered writes
    // one, and it must not be offered to later tests.
    QFile::remove(
        QFileInfo(recovery_files::directory()).absolutePath() + QStringLiteral("/recovery.pipecalc"));
    QDir(m_dir.filePath("config")).removeRecursively();
}

// The first window opens the sheet and is closed. A second, new window must show the sheet at
// once, so the dock's visibility is remembered through the settings.
void SheetTest::sheetOpensBelowTheFormAndIsRemembered()
{
    {
        MainWindow window;
        window.show();
        // No sheet dock exists until the sheet is first asked for.
        QVERIFY(!window.sheetDock());
        QCOMPARE(window.windowTitle(), kCaption);
        window.sheetAction()->trigger();
        QVERIFY(window.sheetDock() && window.sheetDock()->isVisible());
        QCOMPARE(window.dockWidgetArea(window.sheetDock()), Qt::BottomDockWidgetArea);
        // The dock's top edge is at or below the form's bottom edge, so the dock sits under the
        // form rather than beside it.
        QVERIFY(window.sheetDock()->geometry().top() >= window.form()->geometry().bottom());
        QStringList menus;
        for (QAction* a : window.menuBar()->actions())
            menus << a->text();
        // The menu bar has exactly these four menus, in this order.
        QCOMPARE(menus, QStringList({"文件(&F)", "视图(&V)", "计算表(&S)", "帮助(&H)"}));
        window.close();
    }
    MainWindow again;
    again.show();
    QVERIFY(again.sheetDock() && again.sheetDock()->isVisible());
    QVERIFY(again.sheetAction()->isChecked());
}

// Each row pairs the run that is added with a change typed before the recall. Whatever the change,
// the recall must bring back the added run's inputs.
void SheetTest::addAndRecallThroughTheWindow_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<Run>("change");
    QTest::newRow("derived-flow-everything-changed")
        << Run{"100", "", "0.068", "", "50"} << Run{"7", "", "0.1", "单", "3"};
    QTest::newRow("typed-flow-over-a-load")
        << Run{"100", "2000", "0.053", "", "20"} << Run{"30", "", "", "", ""};
    QTest::newRow("single-run-unlisted-diameter")
        << Run{"40", "", "0.05", "单", "12"} << Run{"40", "", "0.02125", "双", ""};
    // Only the diameter box differs: writing the other texts changes nothing, yet the
    // result line must be the row's.
    QTest::newRow("only-the-diameter-differs")
        << Run{"60", "", "0.041", "", "30"} << Run{"", "", "0.106", "", ""};
    QTest::newRow("row-that-does-not-calculate")
        << Run{"100", "", "0", "", "10"} << Run{"100", "", "0.068", "", ""};
}

void SheetTest::addAndRecallThroughTheWindow()
{
    QFETCH(Run, run);
    QFETCH(Run, change);
    MainWindow window;
    window.show();
    typeRun(window, run);
    // txtr is the form's result line. Its text is captured before the add so it can be compared
    // with the line the sheet stored.
    QLineEdit* line = field(window, "txtr");
    const QString shownWhenAdded = line->text();
    trigger(window, "sheetAddAction");

    QVERIFY(window.sheetDock() && window.sheetDock()->isVisible());
    const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
    QCOMPARE(sheet.size(), std::size_t(1));
    const sheet::Row& row = sheet.row(0);
    QCOMPARE(row.label, std::string("1"));
    // The row records exactly the inputs the form held at the moment of the add.
    QVERIFY(row.inputs == window.sheetEditor()->formInputs());
    // A row that does not calculate has no result line, so its status text is checked instead.
    if (row.outcome.calculates())
        QCOMPARE(QString::fromStdString(row.outcome.shown.line), shownWhenAdded);
    else
        QVERIFY(!row.outcome.statusZh.empty());
    const QModelIndex status = window.sheetDock()->proxy()->index(0, SheetModel::Status);
    // The sheet's status, with an advice worded as one.
    QVERIFY(status.data().toString().startsWith(QString::fromStdString(row.outcome.statusZh)));
    // The cell's whole text must equal row_display::status, which can add advice after the sheet's
    // own status.
    QCOMPARE(status.data().toString(), row_display::status(row).text);

    typeRun(window, change);
    // Makes sure the typed change really differs from the row, or the recall would prove nothing.
    QVERIFY(!(window.sheetEditor()->formInputs() == row.inputs));
    // A known line, so that a recall that calculates nothing shows.
    line->setText(QStringLiteral("marker"));
    window.sheetDock()->selectRow(0);
    trigger(window, "sheetRecallAction");

    sheet::RowInputs recalled = window.sheetEditor()->formInputs();
    // The flow is compared on its own first so a typed-versus-derived mismatch gives a clear
    // message before the whole comparison.
    QCOMPARE(recalled.flow, row.inputs.flow);
    QVERIFY(recalled == row.inputs);
    if (row.outcome.calculates())
        QCOMPARE(line->text(), QString::fromStdString(row.outcome.shown.line));
}

// Example: in typed-flow-then-a-bad-load, flow 1000 is typed, then "abc" as load. The flow stays
// typed and recorded as 1000, and the row calculates. In good-load-after-a-typed-flow, load 100
// after flow 1000 makes the flow derived, so no flow is recorded, and the row still calculates
// from the load.
void SheetTest::addRecordsWhatWasTyped_data()
{
    QTest::addColumn<QString>("typedFlow");
    QTest::addColumn<QStringList>("loads"); // typed one after the other
    QTest::addColumn<QString>("recordedFlow");
    QTest::addColumn<bool>("calculates");
    // The flow field keeps the flow of the good load: a stale figure, not an input.
    QTest::newRow("letters-after-a-good-load") << "" << QStringList{"100", "abc"} << "" << false;
    QTest::newRow("full-width-digit-after-a-good-load") << "" << QStringList{"100", "2５"} << "" << false;
    QTest::newRow("blank-load-after-a-good-load") << "" << QStringList{"100", "  "} << "" << false;
    QTest::newRow("derived-flow") << "" << QStringList{"100"} << "" << true;
    QTest::newRow("typed-flow") << "1000" << QStringList{} << "1000" << true;
    QTest::newRow("typed-flow-then-a-bad-load") << "1000" << QStringList{"abc"} << "1000" << true;
    QTest::newRow("good-load-after-a-typed-flow") << "1000" << QStringList{"100"} << "" << true;
}

void SheetTest::addRecordsWhatWasTyped()
{
    QFETCH(QString, typedFlow);
    QFETCH(QStringList, loads);
    QFETCH(QString, recordedFlow);
    QFETCH(bool, calculates);
    MainWindow window;
    window.show();
    // The load is left empty here, so the loads column alone decides what the load field ends
    // with.
    typeRun(window, {"", typedFlow, "0.068", "", "40"});
    for (const QString& load : loads)
        clearAndType(field(window, "Textload1"), load);
    // The form calls its flow typed exactly when the row is expected to record one.
    QCOMPARE(window.form()->flowTyped(), !recordedFlow.isEmpty());
    trigger(window, "sheetAddAction");
    const sheet::Row& row = window.sheetEditor()->model()->sheet().row(0);
    QCOMPARE(QString::fromStdString(row.inputs.load), loads.isEmpty() ? QString() : loads.back());
    QCOMPARE(QString::fromStdString(row.inputs.flow), recordedFlow);
    QCOMPARE(row.outcome.calculates(), calculates);
    // The sheet's totals count this row as failed exactly when it does not calculate.
    QCOMPARE(window.sheetEditor()->model()->sheet().totals().failedRows, std::size_t(calculates ? 0 : 1));
    if (!calculates) {
        // The sheet says why it has no flow.
        QVERIFY(!row.outcome.statusZh.empty());
        // failure is reached only when the row does not calculate, and it names the load field as
        // the cause.
        QCOMPARE(row.outcome.failure->field(), calc::InputField::Load);
    }
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::replaceKeepsTheLabel()
{
    MainWindow window;
    window.show();
    typeRun(window, {"100", "", "0.068", "", "50"});
    trigger(window, "sheetAddAction");
    SheetModel* model = window.sheetEditor()->model();
    // Column 0 of the proxy is the label, set as if typed into the table.
    QVERIFY(window.sheetDock()->proxy()->setData(
        window.sheetDock()->proxy()->index(0, 0), QStringLiteral("A-1 主干")));
    typeRun(window, {"200", "", "0.08", "", "25"});
    window.sheetDock()->selectRow(0);
    trigger(window, "sheetReplaceAction");
    QCOMPARE(model->sheet().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(model->sheet().row(0).label), QStringLiteral("A-1 主干"));
    QVERIFY(model->sheet().row(0).inputs == window.sheetEditor()->formInputs());
    // After a replace, the stored result line is the same as the form's current result line.
    QCOMPARE(QString::fromStdString(model->sheet().row(0).outcome.shown.line), field(window, "txtr")->text());
}

// An edit that would give a row more text than a sheet file may hold changes nothing
// and says why: adding or replacing with the form's texts, a label typed in the table,
// a title block.
void SheetTest::editsStayWithinTheSheetLimits()
{
    MainWindow window;
    window.show();
    typeRun(window, {"100", "", "0.068", "", "50"});
    trigger(window, "sheetAddAction");
    SheetModel* model = window.sheetEditor()->model();
    QUndoStack* stack = window.sheetEditor()->undoStack();
    QCOMPARE(model->sheet().size(), std::size_t(1));
    // The undo count before the refused edits, so the test can show that only the accepted label
    // edit is pushed.
    const int edits = stack->count();
    const Snapshot before = snapshot(window);

    // The form's load as typing a long text would put it: 1,100 bytes.
    Form1::Fields fields = window.form()->fields();
    // 1,100 bytes is over the 1024-byte limit the message names.
    fields.load = QString(1100, QLatin1Char('1'));
    window.form()->setFields(fields);
    prompt::setNextAnswer(QMessageBox::Ok);
    trigger(window, "sheetAddAction");
    QVERIFY2(
        prompt::lastText().contains(QStringLiteral("不能超过 1024 字节")), qPrintable(prompt::lastText()));
    // No answers left means the queued Ok was used: the refusal showed its message.
    QCOMPARE(prompt::pendingAnswers(), 0);
    window.sheetDock()->selectRow(0);
    prompt::setNextAnswer(QMessageBox::Ok);
    trigger(window, "sheetReplaceAction");
    QCOMPARE(prompt::pendingAnswers(), 0);
    // Both the refused add and the refused replace left the labels and inputs as they were.
    QVERIFY(snapshot(window) == before);

    // A label typed in the table: up to the limit it is taken, past it refused.
    const std::size_t inputs =
        sheet::rowTextBytes(model->sheet().row(0)) - model->sheet().row(0).label.size();
    const QString longest(int(sheet::kMaxRowTextBytes - inputs), QLatin1Char('x'));
    QVERIFY(window.sheetDock()->proxy()->setData(window.sheetDock()->proxy()->index(0, 0), longest));
    QCOMPARE(sheet::rowTextBytes(model->sheet().row(0)), sheet::kMaxRowTextBytes);
    prompt::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!window.sheetDock()->proxy()->setData(window.sheetDock()->proxy()->index(0, 0), longest + "y"));
    QCOMPARE(prompt::pendingAnswers(), 0);
    QCOMPARE(QString::fromStdString(model->sheet().row(0).label), longest);
    // Only the accepted label added an undo entry; the refused add, replace and label pushed none.
    QCOMPARE(stack->count(), edits + 1);

    // The title block with the profile's id.
    prompt::setNextAnswer(QMessageBox::Ok);
    // A title-block field kMaxHeadTextBytes long is refused, and the message names the report
    // info.
    window.sheetEditor()->setReportInfo({std::string(sheet::kMaxHeadTextBytes, 'p'), "", "", "", ""});
    QCOMPARE(prompt::pendingAnswers(), 0);
    QVERIFY(prompt::lastText().contains(QStringLiteral("计算书信息")));
    // The refused title block leaves the sheet's report info empty and adds nothing to the undo
    // stack.
    QVERIFY(model->sheet().reportInfo().empty());
    QCOMPARE(stack->count(), edits + 1);
    prompt::setNextAnswer(QMessageBox::Discard);
}

// A sheet one row short of the limit takes one more row from the form, and then no
// more: the add is refused with the reason, and nothing is pushed on the undo stack.
void SheetTest::addingStopsAtTheRowLimit()
{
    MainWindow window;
    window.show();
    sheet::Row quick;
    quick.inputs.flow = "10";
    quick.inputs.diameter = "0.068";
    // A sheet of kMaxRows - 1 copies of a flow-only row is loaded directly, without typing each
    // row.
    window.sheetEditor()->document()->reset(
        sheet::Sheet("indoor", std::vector<sheet::Row>(sheet::kMaxRows - 1, quick)), {}, false);
    // The form gets the same flow and diameter as the preloaded rows.
    typeRun(window, {"", "10", "0.068", "", ""});
    QUndoStack* stack = window.sheetEditor()->undoStack();
    trigger(window, "sheetAddAction");
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), sheet::kMaxRows);
    // The reset pushed nothing. The single entry is this add, which brings the sheet to exactly
    // kMaxRows.
    QCOMPARE(stack->count(), 1);

    prompt::setNextAnswer(QMessageBox::Ok);
    trigger(window, "sheetAddAction");
    QCOMPARE(prompt::pendingAnswers(), 0);
    QVERIFY2(
        prompt::lastText().contains(QStringLiteral("计算表最多 100000 行")), qPrintable(prompt::lastText()));
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), sheet::kMaxRows);
    // The refused add changed neither the size nor the undo stack.
    QCOMPARE(stack->count(), 1);
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::shortcutsWorkWhileTypingInTheForm()
{
    MainWindow window;
    window.show();
    // Shortcuts reach the window only once it is active, so the test waits for that before sending
    // keys.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit* load = field(window, "Textload1");
    load->setFocus();
    clearAndType(load, QStringLiteral("100"));
    // Ctrl+Return adds the form's run as a new row.
    QTest::keyClick(load, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(1));
    QCOMPARE(window.sheetEditor()->model()->sheet().row(0).inputs.load, std::string("100"));
    load->setFocus();
    clearAndType(load, QStringLiteral("50"));
    // Ctrl+Shift+Return replaces the row instead: the sheet keeps one row, now with load 50.
    QTest::keyClick(load, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(1));
    QCOMPARE(window.sheetEditor()->model()->sheet().row(0).inputs.load, std::string("50"));
    clearAndType(load, QStringLiteral("7"));
    // Ctrl+L recalls the row into the form, so the typed 7 gives way to the row's 50.
    QTest::keyClick(load, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(load->text(), QStringLiteral("50"));
    // Delete in a field deletes text, never a row; in the table it deletes the row.
    QTest::keyClick(load, Qt::Key_Delete);
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(1));
    window.sheetDock()->view()->setFocus();
    window.sheetDock()->selectRow(0);
    QTest::keyClick(window.sheetDock()->view(), Qt::Key_Delete);
    QVERIFY(window.sheetEditor()->model()->sheet().empty());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::everyEditUndoesAndRedoes_data()
{
    // Edits made through a proxy sorted by load must still reach the right sheet rows.
    QTest::addColumn<bool>("sorted");
    QTest::newRow("sheet-order") << false;
    QTest::newRow("sorted-by-load-descending") << true;
}

void SheetTest::everyEditUndoesAndRedoes()
{
    QFETCH(bool, sorted);
    MainWindow window;
    window.show();
    SheetEditor* editor = window.sheetEditor();
    window.showSheet(true);
    // Both testers check every signal the model and proxy send during the edits; any inconsistency
    // fails the test.
    QAbstractItemModelTester modelTester(
        editor->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(
        window.sheetDock()->proxy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (sorted)
        window.sheetDock()->view()->sortByColumn(SheetModel::Load, Qt::DescendingOrder);
    // Saving the empty sheet marks the undo stack clean at states[0], so undoing everything comes
    // back to an unmodified window. The [*] in the title is where Qt puts the modified mark.
    QVERIFY(editor->saveTo(m_dir.filePath("undo.pipecalc")));
    QCOMPARE(window.windowTitle(), QStringLiteral("undo.pipecalc[*]"));
    QVERIFY(!window.isWindowModified());

    // states[0] is the saved empty sheet. Each step records the sheet after one edit and requires
    // it to differ from the one before, so every step is one real, separately undoable change.
    std::vector<Snapshot> states{snapshot(window)};
    auto step = [&](auto edit) {
        edit();
        states.push_back(snapshot(window));
        QVERIFY(states.back() != states[states.size() - 2]);
    };
    // Loads 100, 50 and 25 are added in falling order. Sorted by load descending, the view then
    // lists the rows in sheet order, so view row 0 is sheet row 0 in both data rows.
    for (const char* load : {"100", "50", "25"}) {
        step([&] {
            typeRun(window, {load, "", "", "", ""});
            trigger(window, "sheetAddAction");
        });
    }
    QVERIFY(window.isWindowModified());
    step([&] {
        window.sheetDock()->proxy()->setData(
            window.sheetDock()->proxy()->index(1, 0), QStringLiteral("支管"));
    });
    step([&] {
        window.sheetDock()->selectRow(0);
        trigger(window, "sheetMoveDownAction");
    });
    // The first row added, labelled "1", moved from row 0 to row 1.
    QCOMPARE(editor->model()->sheet().row(1).label, std::string("1"));
    step([&] {
        window.sheetDock()->selectRow(2);
        trigger(window, "sheetMoveUpAction");
    });
    step([&] {
        typeRun(window, {"70", "", "0.053", "", ""});
        window.sheetDock()->selectRow(0);
        trigger(window, "sheetReplaceAction");
    });
    step([&] {
        window.sheetDock()->view()->selectAll();
        trigger(window, "sheetDeleteAction");
    });
    QVERIFY(editor->model()->sheet().empty());

    QAction* undo = editor->action("sheetUndoAction");
    QAction* redo = editor->action("sheetRedoAction");
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Undoes from the last state back to states[0], comparing the sheet after each undo with the
    // state recorded before that edit.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        undo->trigger();
        QVERIFY2(snapshot(window) == states[i - 1], qPrintable(QString::number(i - 1)));
    }
    QVERIFY(!undo->isEnabled());
    // Having undone every edit, the stack is back at the clean index set by the save.
    QVERIFY(editor->undoStack()->isClean());
    QVERIFY(!window.isWindowModified());
    // Redo replays the edits forward and must pass through the same recorded states.
    for (std::size_t i = 1; i < states.size(); ++i) {
        redo->trigger();
        QVERIFY(snapshot(window) == states[i]);
    }
    QVERIFY(window.isWindowModified());
    prompt::setNextAnswer(QMessageBox::Discard);
    window.close();
}

void SheetTest::sheetFollowsTheAssistantsProfile()
{
    const QString path = m_dir.filePath("main.pipecalc");
    {
        MainWindow window;
        window.show();
        window.showAssistant(true);
        // A large flow in a small pipe: over the indoor limits, within the network main's.
        typeRun(window, {"180", "", "0.068", "", "40"});
        trigger(window, "sheetAddAction");
        const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
        QCOMPARE(sheet.profileId(), std::string("indoor"));
        const std::string indoorStatus = sheet.row(0).outcome.statusZh;
        QVERIFY(window.sheetEditor()->saveTo(path));

        // Choosing a profile in the assistant sets it on the sheet, marks the window modified and
        // works out the rows' statuses again.
        window.assistant()->setProfileId(QStringLiteral("network-main"));
        QCOMPARE(sheet.profileId(), std::string("network-main"));
        QVERIFY(window.isWindowModified());
        QVERIFY(sheet.row(0).outcome.statusZh != indoorStatus);
        // One undo brings back both the profile and the status. The window is unmodified again
        // because the file was saved at indoor.
        window.sheetEditor()->action("sheetUndoAction")->trigger();
        QCOMPARE(sheet.profileId(), std::string("indoor"));
        QCOMPARE(sheet.row(0).outcome.statusZh, indoorStatus);
        QVERIFY(!window.isWindowModified());
        // The custom profile, with the assistant's values, can be the sheet's too.
        window.assistant()->setProfileId(QString::fromLatin1(AssistantDock::kCustomProfileId));
        QCOMPARE(sheet.profileId(), std::string(sheet::kCustomProfileId));
        window.assistant()->setProfileId(QStringLiteral("network-main"));
        // The file is saved with network-main; the assistant is then moved away so the reopened
        // window must take the profile from the file.
        QVERIFY(window.sheetEditor()->save());
        window.assistant()->setProfileId(QStringLiteral("indoor"));
        prompt::setNextAnswer(QMessageBox::Discard);
        QVERIFY(window.close());
    }
    // The assistant was left at indoor; the sheet opened brings its own profile to it.
    MainWindow window;
    window.show();
    QVERIFY(window.sheetEditor()->openFile(path));
    window.showAssistant(true);
    // After the file opens, the assistant shows the sheet's profile, not the indoor it was last
    // set to.
    QCOMPARE(window.assistant()->profileId(), QStringLiteral("network-main"));
    QVERIFY(!window.isWindowModified());
}

void SheetTest::profileHasOneOwner()
{
    const QString path = m_dir.filePath("owner.pipecalc");
    MainWindow window;
    window.show();
    window.showAssistant(true);
    typeRun(window, {"180", "", "0.068", "", "40"});
    trigger(window, "sheetAddAction");
    QVERIFY(window.sheetEditor()->saveTo(path));
    AssistantDock* assistant = window.assistant();
    QLabel* header = window.sheetDock()->profileLabel();
    const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
    const auto profiles = design::builtinProfiles();
    // The built-in profile's Chinese name, which the sheet dock's header label shows.
    auto nameOf = [&](const char* id) {
        return QString::fromStdString(design::findProfile(profiles, id)->nameZh);
    };
    QVERIFY(header->text().contains(nameOf("indoor")));

    // Browsing the profiles and coming back leaves the file as it was saved.
    const int edits = window.sheetEditor()->undoStack()->count();
    // Browsing through two profiles and ending on the saved one leaves the window unmodified and
    // the undo count unchanged.
    for (const char* id : {"network-main", "indoor-quiet", "indoor"})
        assistant->setProfileId(QString::fromLatin1(id));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(window.sheetEditor()->undoStack()->count(), edits);

    // A change, its undo and its redo: the sheet, its header and the assistant agree.
    assistant->setProfileId(QStringLiteral("network-main"));
    QVERIFY(window.isWindowModified());
    // The sheet, the assistant and the dock's header must all name the same profile.
    auto agree = [&](const char* id) {
        QCOMPARE(sheet.profileId(), std::string(id));
        QCOMPARE(assistant->profileId(), QString::fromLatin1(id));
        QVERIFY(header->text().contains(nameOf(id)));
    };
    agree("network-main");
    trigger(window, "sheetUndoAction");
    agree("indoor");
    QVERIFY(!window.isWindowModified());
    trigger(window, "sheetRedoAction");
    agree("network-main");
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::customProfileIsTheSheets()
{
    const QString path = m_dir.filePath("custom.pipecalc");
    // Limits no run meets: every row that calculates is over them.
    const sheet::CustomLimits strict{0.01, 0.01, 0.1, 0};
    const sheet::CustomLimits saved{0.01, 0.01, 5000, 0};
    {
        MainWindow window;
        window.show();
        window.showAssistant(true);
        typeRun(window, {"180", "", "0.068", "", "40"});
        trigger(window, "sheetAddAction");
        QVERIFY(window.sheetEditor()->saveTo(path));
        const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
        const std::string indoorStatus = sheet.row(0).outcome.statusZh;
        AssistantDock* assistant = window.assistant();
        // The custom values are given to the assistant before the custom profile is chosen, so the
        // sheet takes these values with it.
        assistant->setCustomProfile(strict.profile());
        assistant->setProfileId(QString::fromLatin1(AssistantDock::kCustomProfileId));
        QCOMPARE(sheet.profileId(), std::string(sheet::kCustomProfileId));
        QVERIFY(sheet.customLimits() && *sheet.customLimits() == strict);
        const std::string strictStatus = sheet.row(0).outcome.statusZh;
        QVERIFY(!strictStatus.empty() && strictStatus != indoorStatus);
        QVERIFY(window.sheetDock()->profileLabel()->text().contains(QStringLiteral("自定义")));
        // Editing a value in the assistant judges the sheet again; choosing the
        // profile and setting its values is one edit, undone and redone as one.
        const QList<QDoubleSpinBox*> values = assistant->findChildren<QDoubleSpinBox*>();
        // Four value boxes. The third one set to 5000 turns strict into saved, as the next check
        // confirms.
        QCOMPARE(values.size(), 4);
        values[2]->setValue(5000);
        QVERIFY(sheet.customLimits() && *sheet.customLimits() == saved);
        // A single undo returns to indoor, so choosing the custom profile and then editing its
        // value were undone as one edit.
        trigger(window, "sheetUndoAction");
        QCOMPARE(sheet.profileId(), std::string("indoor"));
        QCOMPARE(assistant->profileId(), QStringLiteral("indoor"));
        QCOMPARE(sheet.row(0).outcome.statusZh, indoorStatus);
        trigger(window, "sheetRedoAction");
        QCOMPARE(assistant->profileId(), QString::fromLatin1(AssistantDock::kCustomProfileId));
        QVERIFY(sheet.customLimits() && *sheet.customLimits() == saved);
        QVERIFY(window.sheetEditor()->save());
        window.close();
    }
    MainWindow window;
    window.show();
    QVERIFY(window.sheetEditor()->openFile(path));
    const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
    QCOMPARE(sheet.profileId(), std::string(sheet::kCustomProfileId));
    QVERIFY(sheet.customLimits() && *sheet.customLimits() == saved);
    QVERIFY(!window.isWindowModified());
    window.showAssistant(true);
    QCOMPARE(window.assistant()->profileId(), QString::fromLatin1(AssistantDock::kCustomProfileId));
    // The reopened assistant shows the file's values: the maximum specific loss of saved and the
    // DN50 velocity both limit sets share.
    QCOMPARE(window.assistant()->customProfile().maxSpecificLoss, saved.maxSpecificLoss);
    QCOMPARE(window.assistant()->customProfile().maxVelocity.front(), strict.maxVelocityUpToDn50);
    QVERIFY(!window.isWindowModified());
    // A new sheet, and rows imported, are judged as this one was.
    QVERIFY(window.sheetEditor()->newSheet());
    QCOMPARE(sheet.profileId(), std::string(sheet::kCustomProfileId));
    QVERIFY(sheet.customLimits() && *sheet.customLimits() == saved);
    QVERIFY(window.sheetDock()->profileLabel()->text().contains(QStringLiteral("自定义")));
    const QString rows = m_dir.filePath("custom-rows.csv");
    // A UTF-8 byte-order mark, a header row and one row of label, load, diameter and length, with
    // CRLF line ends.
    writeFile(rows, "\xef\xbb\xbf编号,负荷(kW),管径(m),管长(m)\r\n甲,100,0.068,40\r\n");
    QVERIFY(window.sheetEditor()->openFile(rows));
    QCOMPARE(sheet.profileId(), std::string(sheet::kCustomProfileId));
    QVERIFY(sheet.customLimits() && *sheet.customLimits() == saved);
    QVERIFY(!sheet.row(0).outcome.statusZh.empty());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::unknownProfileFallsBackVisibly()
{
    const QString path = m_dir.filePath("unknown-profile.pipecalc");
    // A version 1 sheet file whose profile id matches no profile, with one row given a typed flow.
    writeFile(path,
        "{\"format\": \"pipecalc-sheet\", \"version\": 1, \"profile\": \"no-such-profile\", "
        "\"rows\": [{\"label\": \"1\", \"flow\": \"1000\", \"diameter\": \"0.068\", \"length\": \"10\"}]}");
    MainWindow window;
    window.show();
    // Ok answers the message that names the unknown profile.
    prompt::setNextAnswer(QMessageBox::Ok);
    QVERIFY(window.sheetEditor()->openFile(path));
    QVERIFY(prompt::lastText().contains(QStringLiteral("no-such-profile")));
    const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
    // The sheet falls back to the default profile, still judges its row, and its header names that
    // profile.
    QCOMPARE(sheet.profileId(), std::string(sheet::kDefaultProfileId));
    QVERIFY(!sheet.row(0).outcome.statusZh.empty());
    const auto profiles = design::builtinProfiles();
    QVERIFY(window.sheetDock()->profileLabel()->text().contains(
        QString::fromStdString(design::findProfile(profiles, sheet::kDefaultProfileId)->nameZh)));
    // Saving would change the file: the sheet says so.
    QVERIFY(window.isWindowModified());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::numericColumnsSortAsNumbers()
{
    MainWindow window;
    window.show();
    // Lengths mixing numbers and texts the length field cannot read, including a sign and
    // surrounding spaces.
    for (const char* length : {"9", "100", "10", "abc", "+50", "nan", " 7 "}) {
        typeRun(window, {"100", "", "", "", length});
        trigger(window, "sheetAddAction");
    }
    QSortFilterProxyModel* proxy = window.sheetDock()->proxy();
    window.sheetDock()->view()->sortByColumn(SheetModel::Length, Qt::AscendingOrder);
    QStringList order;
    for (int r = 0; r < proxy->rowCount(); ++r)
        order << proxy->index(r, SheetModel::Length).data().toString();
    // As the length field reads them: "nan" is no number, "+50" is fifty.
    QCOMPARE(order, QStringList({"abc", "nan", " 7 ", "9", "10", "+50", "100"}));
    // Moving a row puts the view back into the sheet's order first.
    window.sheetDock()->selectRow(0);
    // The sheet order was 9, 100, 10, abc, +50, nan, " 7 "; the expected list has its first two
    // swapped, so sheet row 0, length 9, moved down one place.
    trigger(window, "sheetMoveDownAction");
    order.clear();
    for (int r = 0; r < proxy->rowCount(); ++r)
        order << proxy->index(r, SheetModel::Length).data().toString();
    QCOMPARE(order, QStringList({"100", "9", "10", "abc", "+50", "nan", " 7 "}));
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::labelsSortInNaturalOrder()
{
    MainWindow window;
    window.show();
    // Per the expected result, digits compare as numbers, so "2" is before "10" and "A-9" before
    // "A-10". "2" and "02" have equal numbers and "2" comes first; "b" is before "主干 2".
    const QStringList labels{"10", "2", "A-10", "1", "A-9", "主干 2", "02", "b"};
    // The dock does not exist before the first add, so the proxy is fetched again after each add.
    QSortFilterProxyModel* proxy = window.sheetDock() ? window.sheetDock()->proxy() : nullptr;
    for (const QString& label : labels) {
        typeRun(window, {"100", "", "", "", ""});
        trigger(window, "sheetAddAction");
        proxy = window.sheetDock()->proxy();
        proxy->setData(proxy->index(proxy->rowCount() - 1, SheetModel::Label), label);
    }
    window.sheetDock()->view()->sortByColumn(SheetModel::Label, Qt::AscendingOrder);
    QStringList order;
    for (int r = 0; r < proxy->rowCount(); ++r)
        order << proxy->index(r, SheetModel::Label).data().toString();
    QCOMPARE(order, QStringList({"1", "2", "02", "10", "A-9", "A-10", "b", "主干 2"}));
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::saveAndOpenRoundTrip()
{
    const QString path = m_dir.filePath("plan.pipecalc");
    Snapshot saved;
    {
        MainWindow window;
        window.show();
        const QStringList labels{
            QStringLiteral("主干 1"), QStringLiteral("a,\"b\"\nc"), QString(300, QChar(0x7ba1))};
        for (int i = 0; i < labels.size(); ++i) {
            // Only the second row has a typed flow, 1234.5, so a typed flow must also survive the
            // save and the reopen.
            typeRun(window, {QString::number(50 * (i + 1)), i == 1 ? "1234.5" : "", "", "", "10"});
            trigger(window, "sheetAddAction");
            window.sheetDock()->proxy()->setData(window.sheetDock()->proxy()->index(i, 0), labels[i]);
        }
        saved = snapshot(window);
        QVERIFY(window.sheetEditor()->saveTo(path));
        QCOMPARE(window.windowTitle(), QStringLiteral("plan.pipecalc[*]"));
        QVERIFY(!window.isWindowModified());
        // After a save no recovery file is left for this window.
        QVERIFY(!QFileInfo::exists(window.sheetEditor()->document()->recoveryPath()));
        window.close();
    }
    MainWindow window;
    window.show();
    QVERIFY(window.sheetEditor()->openFile(path));
    QVERIFY(snapshot(window) == saved);
    QCOMPARE(window.sheetEditor()->model()->sheet().changedRows(), std::size_t(0));
    QCOMPARE(window.windowTitle(), QStringLiteral("plan.pipecalc[*]"));
    QVERIFY(!window.isWindowModified());
    // Opening the file puts its absolute path first in the recently opened files.
    QCOMPARE(window_files::recentFiles().value(0), QFileInfo(path).absoluteFilePath());
    QVERIFY(window.sheetEditor()->newSheet());
    QCOMPARE(window.windowTitle(), kCaption);
}

void SheetTest::savingAlwaysNamesASheetFile_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // The .pipecalc suffix is appended unless the file name already ends with it in any case. A
    // folder named with it, or a different suffix such as .csv, does not count.
    QTest::newRow("no-suffix") << "/tmp/plan"
                               << "/tmp/plan.pipecalc";
    QTest::newRow("csv-suffix") << "/tmp/plan.csv"
                                << "/tmp/plan.csv.pipecalc";
    QTest::newRow("sheet-suffix") << "/tmp/plan.pipecalc"
                                  << "/tmp/plan.pipecalc";
    QTest::newRow("sheet-suffix-in-capitals") << "/tmp/PLAN.PIPECALC"
                                              << "/tmp/PLAN.PIPECALC";
    QTest::newRow("suffix-only-in-the-folder") << "/tmp/a.pipecalc/plan"
                                               << "/tmp/a.pipecalc/plan.pipecalc";
}

void SheetTest::savingAlwaysNamesASheetFile()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(SheetEditor::sheetFileName(chosen), written);
}

void SheetTest::openingTellsTheFormatByContent()
{
    // A sheet file under a CSV name opens as the sheet it is, with its name.
    const QString sheetAsCsv = m_dir.filePath("sheet-named.csv");
    {
        MainWindow window;
        window.show();
        typeRun(window, {"100", "", "0.068", "", "40"});
        trigger(window, "sheetAddAction");
        // saveTo writes a sheet file even under a .csv name.
        QVERIFY(window.sheetEditor()->saveTo(sheetAsCsv));
        window.close();
    }
    MainWindow window;
    window.show();
    QVERIFY(window.sheetEditor()->openFile(sheetAsCsv));
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(1));
    // The sheet opens under the name it was given, CSV suffix and all, and is unmodified.
    QCOMPARE(window.sheetEditor()->filePath(), QFileInfo(sheetAsCsv).absoluteFilePath());
    QVERIFY(!window.isWindowModified());
    // CSV rows under a sheet name are imported as the new sheet's rows.
    const QString csvAsSheet = m_dir.filePath("rows-named.pipecalc");
    writeFile(
        csvAsSheet, "\xef\xbb\xbf编号,负荷(kW),管径(m),管长(m)\r\n甲,100,0.068,40\r\n乙,50,0.053,25\r\n");
    QVERIFY(window.sheetEditor()->openFile(csvAsSheet));
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(2));
    QCOMPARE(window.sheetEditor()->model()->sheet().row(1).label, std::string("乙"));
    QVERIFY(window.sheetEditor()->filePath().isEmpty());
    QVERIFY(window.sheetEditor()->isModified());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::refusedFileKeepsTheSheet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A null array means no file is written at all. An empty reason means only the file name is
    // looked for in the message.
    QTest::addColumn<QString>("reason"); // a part of the message
    // No bytes: no file at all; it also leaves the recently opened files.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("不存在");
    QTest::newRow("not-json") << QByteArray("hello") << QString();
    QTest::newRow("not-a-sheet") << QByteArray(R"({"rows": []})") << QString();
    QTest::newRow("newer-format") << QByteArray(R"({"format": "pipecalc-sheet", "version": 99, "rows": []})")
                                  << QStringLiteral("99");
    QTest::newRow("wrong-type")
        << QByteArray(
               R"({"format": "pipecalc-sheet", "version": 1, "columns": ["label", "flow"], "rows": [["1", 5]]})")
        << QStringLiteral("流量");
}

void SheetTest::refusedFileKeepsTheSheet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    MainWindow window;
    window.show();
    typeRun(window, {"100", "", "", "", "10"});
    trigger(window, "sheetAddAction");
    // Saved with one row, then a second row is added, so opening another file first asks about the
    // unsaved row.
    QVERIFY(window.sheetEditor()->saveTo(m_dir.filePath("kept.pipecalc")));
    trigger(window, "sheetAddAction");
    const Snapshot before = snapshot(window);
    const QString bad = m_dir.filePath("bad.pipecalc");
    QFile::remove(bad);
    if (!bytes.isNull())
        writeFile(bad, bytes);
    // A missing file is dropped from the recent files when opening it fails; the other refused
    // files stay in the list (checked below).
    window_files::addRecentFile(bad);

    // Asked first about the unsaved row (not saved), then told why the file is refused.
    prompt::setNextAnswer(QMessageBox::Discard);
    prompt::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!window.sheetEditor()->openFile(bad));
    QVERIFY(prompt::lastText().contains(QStringLiteral("bad.pipecalc")));
    QVERIFY(prompt::lastText().contains(reason));
    QVERIFY(snapshot(window) == before);
    QCOMPARE(window.windowTitle(), QStringLiteral("kept.pipecalc[*]"));
    // The missing file drops out of the recent files; a file that exists but is refused stays in
    // the list.
    QCOMPARE(window_files::recentFiles().contains(QFileInfo(bad).absoluteFilePath()), !bytes.isNull());
    QVERIFY(window.isWindowModified());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::closingAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("rowsInFile");
    // With Save the second row reaches the file, which then has 2 rows. Discard and Cancel leave
    // the file at its 1 saved row.
    QTest::newRow("save") << int(QMessageBox::Save) << true << 2;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << 1;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << 1;
}

void SheetTest::closingAsksAboutUnsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(int, rowsInFile);
    const QString path = m_dir.filePath("close.pipecalc");
    MainWindow window;
    window.show();
    // The run is added with the form as it starts, nothing typed.
    trigger(window, "sheetAddAction");
    QVERIFY(window.sheetEditor()->saveTo(path));
    // A saved sheet closes without a question.
    prompt::setNextAnswer(QMessageBox::Cancel);
    QVERIFY(window.close());
    QCOMPARE(prompt::pendingAnswers(), 1);
    prompt::clearAnswers();

    // The same window, shown again after its close, gets a second unsaved row.
    window.show();
    trigger(window, "sheetAddAction");
    prompt::setNextAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(window.close(), closes);
    QCOMPARE(prompt::pendingAnswers(), 0);
    QVERIFY(prompt::lastText().contains(QStringLiteral("close.pipecalc")));
    // The file on disk is read directly, without the window, to see what was really written.
    const sheet::ReadResult file = sheet::readSheetFile(path.toStdString());
    QVERIFY(file.ok());
    QCOMPARE(file.sheet().size(), std::size_t(rowsInFile));
    if (!closes) {
        prompt::setNextAnswer(QMessageBox::Discard);
        QVERIFY(window.close());
    }
}

void SheetTest::recoveryFileIsWrittenAndOffered_data()
{
    QTest::addColumn<int>("answer");
    // Yes restores the file. No moves it to discarded.pipecalc in the recovery folder. Cancel
    // keeps it to be offered at the next start.
    QTest::newRow("restored") << int(QMessageBox::Yes);
    QTest::newRow("discarded-moves-it-aside") << int(QMessageBox::No);
    QTest::newRow("cancelled-keeps-it") << int(QMessageBox::Cancel);
}

void SheetTest::recoveryFileIsWrittenAndOffered()
{
    QFETCH(int, answer);
    // Absolute path, because the offer shows it in native form.
    const QString saved = QFileInfo(m_dir.filePath("left.pipecalc")).absoluteFilePath();
    Snapshot lost;
    QString leftOver;
    {
        MainWindow window;
        window.show();
        typeRun(window, {"100", "", "0.068", "", "40"});
        trigger(window, "sheetAddAction");
        QVERIFY(window.sheetEditor()->saveTo(saved));
        trigger(window, "sheetAddAction");
        // The recovery path is known at once, but the file appears only after a delay, as the
        // checks below show.
        leftOver = window.sheetEditor()->document()->recoveryPath();
        QVERIFY(!QFileInfo::exists(leftOver));
        // Within two seconds of the change.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(leftOver), 2000);
        // A later change, after the file was written, reaches it as well.
        typeRun(window, {"50", "", "", "", ""});
        trigger(window, "sheetAddAction");
        lost = snapshot(window);
        // A recovery file that cannot be read counts as 0 rows, so the wait keeps polling until a
        // readable file holds all three rows.
        auto rowsKept = [&] {
            const sheet::ReadResult kept = sheet::readSheetFile(leftOver.toStdString());
            return kept ? kept.sheet().size() : std::size_t(0);
        };
        // Three rows: the one saved, then two more added before and after the first recovery
        // write.
        QTRY_COMPARE_WITH_TIMEOUT(rowsKept(), std::size_t(3), 2000);
        // While this copy runs, its file is no left-over of anybody's.
        QVERIFY(recovery_files::orphans().empty());
        // The window goes without closing, as when the program is killed.
    }
    QVERIFY(QFileInfo::exists(leftOver));
    MainWindow window;
    window.show();
    prompt::setNextAnswer(QMessageBox::StandardButton(answer));
    window.sheetEditor()->offerRecovery();
    // The offer gives the row count and the native path of the saved file the work belongs to.
    QVERIFY(prompt::lastText().contains(QStringLiteral("3 个管段")));
    QVERIFY(prompt::lastText().contains(QDir::toNativeSeparators(saved)));
    const QString discarded = recovery_files::directory() + QStringLiteral("/discarded.pipecalc");
    switch (answer) {
    case QMessageBox::Yes:
        QVERIFY(snapshot(window) == lost);
        // Back under its own name, with its changes still unsaved.
        QCOMPARE(window.sheetEditor()->filePath(), saved);
        QCOMPARE(window.windowTitle(), QStringLiteral("left.pipecalc[*]"));
        QVERIFY(window.isWindowModified());
        // Undoing to the clean state is impossible: the restored changes were never saved.
        QVERIFY(!window.sheetEditor()->undoStack()->canUndo());
        // The work moved into this copy's own file; the left-over one is gone.
        QVERIFY(QFileInfo::exists(window.sheetEditor()->document()->recoveryPath()));
        QVERIFY(!QFileInfo::exists(leftOver));
        prompt::setNextAnswer(QMessageBox::Discard);
        QVERIFY(window.close());
        // Closing with Discard removes this copy's recovery file too.
        QVERIFY(!QFileInfo::exists(window.sheetEditor()->document()->recoveryPath()));
        break;
    case QMessageBox::No: {
        QVERIFY(window.sheetEditor()->model()->sheet().empty());
        QVERIFY(!QFileInfo::exists(leftOver));
        const sheet::ReadResult aside = sheet::readSheetFile(discarded.toStdString());
        QVERIFY(aside.ok());
        QCOMPARE(aside.sheet().size(), std::size_t(3));
        QVERIFY(recovery_files::orphans().empty());
        break;
    }
    default:
        QVERIFY(window.sheetEditor()->model()->sheet().empty());
        QVERIFY(QFileInfo::exists(leftOver));
        QVERIFY(!QFileInfo::exists(discarded));
        // Offered again at the next start.
        QCOMPARE(recovery_files::orphans().size(), std::size_t(1));
        break;
    }
}

void SheetTest::unreadableRecoveryFileIsMovedAside()
{
    QVERIFY(QDir().mkpath(recovery_files::directory()));
    const QString broken = recovery_files::directory() + QStringLiteral("/recovery-1-dead.pipecalc");
    // A sheet file cut off in the middle of its rows array, which cannot be read.
    writeFile(broken, "{\"format\": \"pipecalc-sheet\", \"rows\": [");
    MainWindow window;
    window.show();
    // Ok answers the message that says where the file was moved.
    prompt::setNextAnswer(QMessageBox::Ok);
    window.sheetEditor()->offerRecovery();
    const QString aside =
        recovery_files::directory() + QStringLiteral("/unreadable-recovery-1-dead.pipecalc");
    QVERIFY(!QFileInfo::exists(broken));
    // The file is renamed with the unreadable- prefix and keeps its bytes unchanged.
    QCOMPARE(readAll(aside), QByteArray("{\"format\": \"pipecalc-sheet\", \"rows\": ["));
    // The user is told, with the place it went to.
    QVERIFY(prompt::lastText().contains(QDir::toNativeSeparators(aside)));
    QVERIFY(window.sheetEditor()->model()->sheet().empty());
    // After the move it is no longer offered as a left-over.
    QVERIFY(recovery_files::orphans().empty());
}

void SheetTest::earlierVersionsRecoveryFileIsOffered()
{
    // Earlier versions kept one file, without a lock, beside the recovery folder.
    const QString legacy =
        QFileInfo(recovery_files::directory()).absolutePath() + QStringLiteral("/recovery.pipecalc");
    QVERIFY(QDir().mkpath(QFileInfo(legacy).absolutePath()));
    // A version 1 file with one row, labelled 旧-1, that has only a load.
    writeFile(legacy,
        "{\"format\": \"pipecalc-sheet\", \"version\": 1, \"rows\": [{\"label\": \"旧-1\", \"load\": "
        "\"100\"}]}");
    MainWindow window;
    window.show();
    prompt::setNextAnswer(QMessageBox::Yes);
    window.sheetEditor()->offerRecovery();
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(1));
    QCOMPARE(window.sheetEditor()->model()->sheet().row(0).label, std::string("旧-1"));
    // The restored row is unsaved work, and the old file is removed once it is taken in.
    QVERIFY(window.sheetEditor()->isModified());
    QVERIFY(!QFileInfo::exists(legacy));
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::exportsWriteEachFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start"); // the file's first bytes; empty: refused
    // CSV starts with a UTF-8 byte-order mark and the first column's heading; xlsx is a zip
    // archive, starting "PK"; PDF starts with its header.
    QTest::newRow("csv") << int(SheetEditor::ExportFormat::Csv) << "out.csv"
                         << QByteArray("\xef\xbb\xbf编号,");
    QTest::newRow("xlsx") << int(SheetEditor::ExportFormat::Xlsx) << "out.xlsx" << QByteArray("PK");
    QTest::newRow("pdf") << int(SheetEditor::ExportFormat::Pdf) << "out.pdf" << QByteArray("%PDF-");
    // The folder "none" does not exist, so these exports are refused and write no file.
    QTest::newRow("csv-missing-folder")
        << int(SheetEditor::ExportFormat::Csv) << "none/out.csv" << QByteArray();
    QTest::newRow("pdf-missing-folder")
        << int(SheetEditor::ExportFormat::Pdf) << "none/out.pdf" << QByteArray();
}

void SheetTest::exportsWriteEachFormat()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    MainWindow window;
    window.show();
    typeRun(window, {"100", "", "0.068", "", "10"});
    trigger(window, "sheetAddAction");
    const QString path = m_dir.filePath(name);
    // exportTo returns an empty string on success, or otherwise a message that names the file.
    const QString error = window.sheetEditor()->exportTo(SheetEditor::ExportFormat(format), path);
    if (start.isEmpty()) {
        QVERIFY(error.contains(QFileInfo(path).fileName()));
        QVERIFY(!QFileInfo::exists(path));
    } else {
        QCOMPARE(error, QString());
        QVERIFY(readAll(path).startsWith(start));
    }
    // An export is no save: the sheet stays unsaved.
    QVERIFY(window.sheetEditor()->isModified());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::pdfReportReadsBack()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext missing (scripts/install-deps.sh test installs it)");
    MainWindow window;
    window.show();
    // Loads 100, 200 and 300 with lengths 20, 21 and 22, so the total length is 63 m and is read
    // back as "63.00".
    const QStringList labels{QStringLiteral("L-甲"), QStringLiteral("L-乙"), QStringLiteral("L-丙")};
    for (int i = 0; i < labels.size(); ++i) {
        typeRun(window, {QString::number(100 * (i + 1)), "", "0.068", "", QString::number(20 + i)});
        trigger(window, "sheetAddAction");
        window.sheetDock()->proxy()->setData(window.sheetDock()->proxy()->index(i, 0), labels[i]);
    }
    // Saved first so the report can name its sheet file, checked below.
    QVERIFY(window.sheetEditor()->saveTo(m_dir.filePath("report.pipecalc")));
    const QString pdf = m_dir.filePath("report.pdf");
    QCOMPARE(window.sheetEditor()->exportTo(SheetEditor::ExportFormat::Pdf, pdf), QString());
    QVERIFY(readAll(pdf).startsWith("%PDF-"));

    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Allows the converter 30 seconds; a run that does not finish or that fails stops the test.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(text.contains(sheet_report::kTitle), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("report.pipecalc")));
    // The name of the default indoor profile, which a new sheet is judged by.
    QVERIFY(text.contains(QStringLiteral("室内")));
    const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        QVERIFY(text.contains(labels[int(i)]));
        QVERIFY(text.contains(QString::fromStdString(sheet.row(i).outcome.shown.runLoss)));
    }
    const sheet::Totals totals = sheet.totals();
    QVERIFY(text.contains(QStringLiteral("合计")));
    // The totals are looked for with the same decimals the report prints: two for length and
    // pressure loss, three for water column.
    QVERIFY(text.contains(QString::number(totals.lengthM, 'f', 2)));
    QVERIFY(text.contains(QString::number(totals.pressureLossKpa, 'f', 2)));
    QVERIFY(text.contains(QString::number(totals.waterColumnM, 'f', 3)));
}

// QTEST_MAIN builds the application object the widgets need, then runs every private slot in
// order.
QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
