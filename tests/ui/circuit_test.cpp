/*
 * Drives the circuit features through a real main window. Each slot builds a MainWindow, loads the
 * shared small tree through the document's reset, then edits through the sheet dock's proxy, the
 * editor's actions, the document's setters or the circuit dock's widgets, and checks the sheet,
 * its circuit, the models and the undo stack. initTestCase moves HOME, the standard paths and
 * QSettings into a temporary directory, and init clears queued prompt answers and saved settings
 * before every slot, so no slot sees another's remembered view. Many checks call processEvents
 * first because the circuit dock refreshes later in the event loop, not during the edit.
 */
#include "sheet/limits.h"
#include "tests/ui/circuit_fixture.h"
#include "tests/ui/typing.h"
#include "ui/circuit/circuit_display.h"
#include "ui/circuit/circuit_dock.h"
#include "ui/circuit/circuit_drawing.h"
#include "ui/circuit/circuit_models.h"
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

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The circuit in the window: the sheet's new columns, the row added downstream, the
// diameters chosen by the limits in one step, and the 环路 view's tables, drawing and
// settings, all following the sheet's edits.
class CircuitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Closes one window and builds another within the slot, so it depends on what the first window
    // stores as it closes; init removes that before the next slot.
    void viewIsRememberedWithItsPage();
    void circuitColumnsEditThroughUndo_data();
    void circuitColumnsEditThroughUndo();
    void upstreamIsPickedFromTheLabels();
    void overlongCircuitTextsAreRefused();
    void branchColumnsShowTheBalance();
    void downstreamRowHangsUnderTheSelectedOne();
    void replacingARowKeepsItsPlaceInTheTree();
    void scatteredDeletionIsOneChange();
    void autosizingIsOneUndoStep();
    void dockTablesShowTheTree();
    void choosingALoopSelectsItsRows();
    void viewRefreshesOncePerTurnAndNotWhileHidden();
    void settingsEditThroughUndo();
    void totalsLineFollowsTheShape();
    void drawingZoomsAboutThePointer();
    void drawingMarksBranchesToRegulate();
    void clickingASectionSelectsItsRow();

private:
    // Holds home, config and recovery files for the whole run; init deletes only its config part
    // between slots.
    QTemporaryDir m_dir;
};

namespace {

using circuit_fixture::rowOf;

// The load goes through reset, not an undo command, so slots count undo steps from zero after it
// and an undo back to this point leaves the editor unmodified.
void load(MainWindow& window, sheet::Sheet sheet)
{
    window.sheetEditor()->document()->reset(std::move(sheet), {}, false);
}

// Slots keep this reference across edits and undo and read every change through it, so it must
// keep naming the model's live sheet.
const sheet::Sheet& sheetOf(MainWindow& window) { return window.sheetEditor()->model()->sheet(); }

double runLoss(const sheet::Sheet& sheet, const char* label)
{
    // rowOf returns size() for an unknown label, so the label must exist and its row must carry a
    // result.
    return sheet.row(rowOf(sheet, label)).outcome.result->runLoss;
}

// The loss of the loop through these sections, worked here from the rows' own run
// losses and the terminal drop typed for the last one.
double loopLoss(const sheet::Sheet& sheet, const QStringList& labels, double drop)
{
    // Starts from the terminal drop: the loop S, RB, B3 with drop 15 is 15 plus three run losses.
    // A drop of 0 gives the loss from the source alone, as the tree's LossFromSource column is
    // checked.
    double loss = drop;
    for (const QString& label : labels)
        loss += runLoss(sheet, label.toUtf8().constData());
    return loss;
}

// Addresses cells by sheet row whatever sort the view has, by mapping the sheet model's index
// through the dock's proxy.
QModelIndex proxyIndex(MainWindow& window, std::size_t row, int column)
{
    SheetModel* model = window.sheetEditor()->model();
    return window.sheetDock()->proxy()->mapFromSource(model->index(int(row), column));
}

int countPixels(const QImage& image, const QColor& colour)
{
    // Counts exact colour matches only; antialiased edges blended into another shade are not
    // counted.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    }
    return n;
}

} // namespace

void CircuitTest::initTestCase()
{
    // Fixes the default locale so the window's formatting does not depend on the machine running
    // the tests.
    QLocale::setDefault(QLocale::c());
    appearance::mapFontFamilies();
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.filePath("home").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    // Confirms the recovery files land under the temporary directory, not the user's real home,
    // before any window is built.
    QVERIFY(recovery_files::directory().startsWith(m_dir.path()));
    // User-scope settings now live under config, the folder init deletes before each slot.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
}

void CircuitTest::init()
{
    // An answer queued but not used by one slot would otherwise answer a prompt in the next.
    prompt::clearAnswers();
    // Without this, a view saved by one slot's window (as in viewIsRememberedWithItsPage) would
    // open in the next slot's window.
    QDir(m_dir.filePath("config")).removeRecursively();
}

void CircuitTest::viewIsRememberedWithItsPage()
{
    {
        MainWindow window;
        window.show();
        // A fresh window has no circuit dock until it is first asked for: the pointer is null
        // here.
        QVERIFY(!window.circuitDock());
        window.circuitAction()->trigger();
        QVERIFY(window.circuitDock() && window.circuitDock()->isVisible());
        QVERIFY(window.circuitAction()->isChecked());
        window.circuitDock()->tabs()->setCurrentWidget(window.circuitDock()->balanceView());
        // Nothing was edited, so the close succeeds with no prompt to answer.
        QVERIFY(window.close());
    }
    MainWindow again;
    again.show();
    QVERIFY(again.circuitDock() && again.circuitDock()->isVisible());
    // The second window shows the dock and the balance page again, so closing the first stored
    // both.
    QCOMPARE(again.circuitDock()->tabs()->currentWidget(), again.circuitDock()->balanceView());
    // Triggering again hides the dock rather than destroying it: the pointer stays valid.
    again.circuitAction()->trigger();
    QVERIFY(again.circuitDock()->isHidden());
}

void CircuitTest::circuitColumnsEditThroughUndo_data()
{
    // Each row edits one circuit column; sorted rows sort the view by load descending first, so
    // proxy rows no longer match sheet rows. X starts with the missing upstream Q, so clearing it
    // changes its text from one with no parent to an empty one.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("upstream-moved-to-the-other-riser") << int(SheetModel::Upstream) << "B3"
                                                       << "RA" << false;
    QTest::newRow("upstream-in-a-sorted-view") << int(SheetModel::Upstream) << "B3"
                                               << "RA" << true;
    QTest::newRow("upstream-cleared") << int(SheetModel::Upstream) << "X"
                                      << "" << true;
    QTest::newRow("terminal-drop") << int(SheetModel::TerminalDrop) << "A1"
                                   << "12.5" << false;
    QTest::newRow("terminal-drop-sorted") << int(SheetModel::TerminalDrop) << "B1"
                                          << "30" << true;
}

void CircuitTest::circuitColumnsEditThroughUndo()
{
    QFETCH(int, column);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, sorted);
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    // Watches the sheet model's signals through the edit, undo and redo and fails the test on any
    // inconsistency.
    QAbstractItemModelTester tester(
        window.sheetEditor()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (sorted)
        window.sheetDock()->view()->sortByColumn(SheetModel::Load, Qt::DescendingOrder);
    const sheet::Sheet& sheet = sheetOf(window);
    // A cell edit does not reorder sheet rows, so this index names the same row through undo and
    // redo.
    const std::size_t row = rowOf(sheet, label.toStdString());
    // Reads the live row each time, so later calls see each edit and undo.
    const auto value = [&] {
        const sheet::Row& r = sheet.row(row);
        return QString::fromStdString(column == SheetModel::Upstream ? r.upstream : r.terminalDrop);
    };
    const QString before = value();
    // Kept to check that undo restores the circuit's figures exactly, not just the text.
    const double lossBefore = sheet.circuit().criticalLossKpa;
    const QModelIndex cell = proxyIndex(window, row, column);
    QVERIFY(cell.flags() & Qt::ItemIsEditable);
    QVERIFY(window.sheetDock()->proxy()->setData(cell, text));
    QCOMPARE(value(), text);
    QCOMPARE(proxyIndex(window, row, column).data().toString(), text);
    // A named upstream hangs the row under the row with that label.
    if (column == SheetModel::Upstream && !text.isEmpty())
        QCOMPARE(sheet.circuit().rows[row].parent, std::optional(rowOf(sheet, text.toStdString())));
    // Either flag counts as showing the edit: the window's title mark or the editor's own state.
    QVERIFY(window.isWindowModified() || window.sheetEditor()->isModified());

    QAction* undo = window.sheetEditor()->action("sheetUndoAction");
    QAction* redo = window.sheetEditor()->action("sheetRedoAction");
    undo->trigger();
    QCOMPARE(value(), before);
    QCOMPARE(sheet.circuit().criticalLossKpa, lossBefore);
    // Undo back to the state after load counts as unmodified, since the load itself added no undo
    // step.
    QVERIFY(!window.sheetEditor()->isModified());
    redo->trigger();
    QCOMPARE(value(), text);
    // Redo leaves an edit unsaved, so the close at the end of the slot gets this answer.
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::upstreamIsPickedFromTheLabels()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    const std::size_t b3 = rowOf(sheet, "B3");
    QTableView* view = window.sheetDock()->view();
    const QModelIndex cell = proxyIndex(window, b3, SheetModel::Upstream);
    view->setCurrentIndex(cell);
    // Editing this column opens a combo box named upstreamEditor under the view; the test finds it
    // by that name.
    view->edit(cell);
    auto* editor = view->findChild<QComboBox*>(QStringLiteral("upstreamEditor"));
    QVERIFY(editor);
    QStringList offered;
    for (int i = 0; i < editor->count(); ++i)
        offered << editor->itemText(i);
    // Every label once, in the sheet's order, the row's own left out.
    QCOMPARE(offered, QStringList({"S", "RA", "RB", "A1", "A2", "B1", "B2", "X"}));
    // The editor opens on the row's current upstream, RB for B3.
    QCOMPARE(editor->currentText(), QStringLiteral("RB"));
    editor->setCurrentIndex(offered.indexOf(QStringLiteral("A2")));
    // Return in the combo box's line edit ends the edit, committing A2.
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    // The view commits the editor's data after the key event.
    QCoreApplication::processEvents();
    QCOMPARE(sheet.row(b3).upstream, std::string("A2"));
    // Picking from the list is one undo step.
    QCOMPARE(window.sheetEditor()->undoStack()->count(), 1);
    // A label typed that no row has is kept as typed, and the row says why it is left out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!view->findChild<QComboBox*>(QStringLiteral("upstreamEditor")));
    view->edit(cell);
    editor = view->findChild<QComboBox*>(QStringLiteral("upstreamEditor"));
    QVERIFY(editor);
    editor->lineEdit()->selectAll();
    // The combo box is editable, so a label outside the list can be typed over the selected text.
    typing::typeText(editor->lineEdit(), QStringLiteral("Z9"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(sheet.row(b3).upstream, std::string("Z9"));
    // The text is kept, and the circuit records the row as left out for its missing upstream.
    QCOMPARE(sheet.circuit().rows[b3].leftOut, sheet::LeftOutReason::MissingUpstream);
    QCOMPARE(window.sheetEditor()->undoStack()->count(), 2);
    prompt::setNextAnswer(QMessageBox::Discard);
}

// A row's texts, its 上游管段 and 末端压差 with them, stay within the sheet's limit:
// an edit past it changes nothing and says why.
void CircuitTest::overlongCircuitTextsAreRefused()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    const std::size_t b3 = rowOf(sheet, "B3");
    // A text exactly kMaxRowTextBytes long is already refused, so accepted texts are shorter than
    // the limit.
    const std::string tooLong(sheet::kMaxRowTextBytes, '9');
    for (int column : {int(SheetModel::Upstream), int(SheetModel::TerminalDrop)}) {
        // Each refusal raises a message; Ok answers it, and its text must name the limit.
        prompt::setNextAnswer(QMessageBox::Ok);
        QVERIFY(!window.sheetDock()->proxy()->setData(
            proxyIndex(window, b3, column), QString::fromStdString(tooLong)));
        QVERIFY(prompt::lastText().contains(QString::number(sheet::kMaxRowTextBytes)));
    }
    QCOMPARE(sheet.row(b3).upstream, std::string("RB"));
    QCOMPARE(sheet.row(b3).terminalDrop, std::string("15"));
    // Nothing changed and no undo step was made, so the window closes at the end with no answer
    // queued.
    QCOMPARE(window.sheetEditor()->undoStack()->count(), 0);
}

void CircuitTest::branchColumnsShowTheBalance()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    // Each riser's branch loss is its own run loss and its largest floor loop.
    const double a =
        runLoss(sheet, "RA") + std::max(loopLoss(sheet, {"A1"}, 10), loopLoss(sheet, {"A2"}, 10));
    const double b = runLoss(sheet, "RB") +
        std::max({loopLoss(sheet, {"B1"}, 10), loopLoss(sheet, {"B2"}, 10), loopLoss(sheet, {"B3"}, 15)});
    // The heavier riser is the reference: if a were 40 and b 50, RA would show 20.0 percent and RB
    // 0.0.
    const double largest = std::max(a, b);
    SheetModel* model = window.sheetEditor()->model();
    for (const auto& [label, loss] : {std::pair{"RA", a}, std::pair{"RB", b}}) {
        const int row = int(rowOf(sheet, label));
        QCOMPARE(model->index(row, SheetModel::Imbalance).data().toString(),
            QString::number((largest - loss) / largest * 100, 'f', 1));
        // Balanced means at most 15 percent below the largest; at 20 percent the take-up and Kv
        // columns fill in.
        const bool balanced = (largest - loss) / largest <= 0.15;
        QCOMPARE(model->index(row, SheetModel::TakeUp).data().toString().isEmpty(), balanced);
        QCOMPARE(model->index(row, SheetModel::Kv).data().toString().isEmpty(), balanced);
        if (!balanced)
            QCOMPARE(model->index(row, SheetModel::TakeUp).data().toString(),
                QString::number(largest - loss, 'f', 2));
        // These columns are worked out, so the model never lets them be typed into.
        QVERIFY(!(model->flags(model->index(row, SheetModel::Imbalance)) & Qt::ItemIsEditable));
    }
    // Rows that start no branch show none; the main's flow is the sum downstream,
    // shown as a derived one.
    const int s = int(rowOf(sheet, "S"));
    QCOMPARE(model->index(s, SheetModel::Imbalance).data().toString(), QString());
    double sum = 0;
    for (const char* leaf : {"A1", "A2", "B1", "B2", "B3"})
        sum += std::stod(sheet.row(rowOf(sheet, leaf)).outcome.flow);
    QVERIFY(sheet.row(std::size_t(s)).outcome.flowDerived);
    QCOMPARE(model->index(s, SheetModel::Flow).data().toString(), QString::number(sum, 'f', 2));
    QVERIFY(model->index(s, SheetModel::Flow)
                .data(Qt::ToolTipRole)
                .toString()
                .startsWith(QStringLiteral("下游各管段流量之和")));
    // A foreground role set on the cell marks the flow as derived rather than typed.
    QVERIFY(model->index(s, SheetModel::Flow).data(Qt::ForegroundRole).isValid());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::downstreamRowHangsUnderTheSelectedOne()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    QAction* downstream = window.sheetEditor()->action("sheetAddDownstreamAction");
    window.sheetDock()->view()->clearSelection();
    // With no row selected there is nothing to hang the new row under, so the action is off.
    QVERIFY(!downstream->isEnabled());
    window.sheetDock()->selectRow(rowOf(sheet, "RA"));
    QVERIFY(downstream->isEnabled());
    // One trigger adds one row: the sheet goes from 9 rows to 10.
    downstream->trigger();
    // After RA's floors, with a label no row has, RA as its upstream section.
    QCOMPARE(sheet.size(), std::size_t(10));
    const std::size_t added = rowOf(sheet, "A2") + 1;
    QCOMPARE(sheet.row(added).upstream, std::string("RA"));
    QCOMPARE(sheet.row(added).label, std::string("10"));
    QCOMPARE(sheet.circuit().rows[added].parent, std::optional(rowOf(sheet, "RA")));
    // The new row becomes the current one so it can be typed into at once.
    QCOMPARE(window.sheetDock()->currentRow(), std::optional(added));
    window.sheetEditor()->action("sheetUndoAction")->trigger();
    QCOMPARE(sheet.size(), std::size_t(9));

    // A row without a label can have nothing downstream.
    window.sheetEditor()->document()->setLabel(rowOf(sheet, "B2"), "  ");
    window.sheetDock()->selectRow(rowOf(sheet, "  "));
    QVERIFY(!downstream->isEnabled());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::replacingARowKeepsItsPlaceInTheTree()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    const std::size_t b3 = rowOf(sheet, "B3");
    // Recall copies the row's inputs into the form, where only the length is then changed to 20.
    window.sheetEditor()->recall(b3);
    typing::clearAndType(
        window.form()->findChild<QLineEdit*>(QStringLiteral("Textlen")), QStringLiteral("20"));
    window.sheetDock()->selectRow(b3);
    // Replace writes the form's inputs over the selected row but leaves its upstream, terminal
    // drop and place in the tree as they were.
    window.sheetEditor()->action("sheetReplaceAction")->trigger();
    QCOMPARE(sheet.row(b3).inputs.length, std::string("20"));
    QCOMPARE(sheet.row(b3).upstream, std::string("RB"));
    QCOMPARE(sheet.row(b3).terminalDrop, std::string("15"));
    QCOMPARE(sheet.circuit().rows[b3].parent, std::optional(rowOf(sheet, "RB")));
    prompt::setNextAnswer(QMessageBox::Discard);
}

// Rows deleted in several ranges change the figures of the others once: the sheet
// is looked through, and the totals and the 环路 view told, once for the whole edit.
void CircuitTest::scatteredDeletionIsOneChange()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    SheetModel* model = window.sheetEditor()->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changes(model, &SheetModel::sheetChanged);
    QSignalSpy figures(model, &QAbstractItemModel::dataChanged);
    // In the fixture's order A1, B1 and B3 are rows 3, 5 and 7, three separate ranges, removed in
    // one call.
    window.sheetEditor()->document()->removeRows(
        {rowOf(sheet, "A1"), rowOf(sheet, "B1"), rowOf(sheet, "B3")});
    QCOMPARE(changes.size(), 1);
    // Nine rows less three leaves six.
    QCOMPARE(sheet.size(), std::size_t(6));
    // The sums above them changed, and the rows showing them were told.
    QVERIFY(!figures.isEmpty());
    // With A1, B1 and B3 gone, S's derived flow is the sum of A2's and B2's alone.
    QCOMPARE(model->index(int(rowOf(sheet, "S")), SheetModel::Flow).data().toString(),
        QString::number(std::stod(sheet.row(rowOf(sheet, "A2")).outcome.flow) +
                std::stod(sheet.row(rowOf(sheet, "B2")).outcome.flow),
            'f', 2));
    window.sheetEditor()->undoStack()->undo();
    // The undo restores all three rows with one more sheetChanged, making two in all.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(sheet.size(), std::size_t(9));
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::autosizingIsOneUndoStep()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    std::vector<std::string> before;
    for (const sheet::Row& row : sheet.rows())
        before.push_back(row.inputs.diameter);
    // Worked from the sheet before the action, as row and diameter pairs, to compare with what the
    // action writes.
    const auto expected = sheet::autosizedDiameters(sheet);
    QVERIFY(!expected.empty());
    QUndoStack* stack = window.sheetEditor()->undoStack();
    window.sheetEditor()->action("sheetAutosizeAction")->trigger();
    // Every diameter changed sits in one undo step.
    QCOMPARE(stack->count(), 1);
    for (const auto& [row, diameter] : expected)
        QCOMPARE(sheet.row(row).inputs.diameter, diameter);
    // Nothing left to change: said so, and no edit.
    prompt::setNextAnswer(QMessageBox::Ok);
    window.sheetEditor()->action("sheetAutosizeAction")->trigger();
    QVERIFY(prompt::lastText().contains(QStringLiteral("没有需要修改的管段")));
    // The second run finds nothing to change, shows a message and adds no step.
    QCOMPARE(stack->count(), 1);
    stack->undo();
    for (std::size_t i = 0; i < sheet.size(); ++i)
        QCOMPARE(sheet.row(i).inputs.diameter, before[i]);
    // One undo returns every diameter and the stack to its clean point just after load.
    QVERIFY(stack->isClean());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::dockTablesShowTheTree()
{
    MainWindow window;
    window.show();
    // The dock is shown before the load so it follows the new sheet.
    window.showCircuit(true);
    load(window, circuit_fixture::smallTree());
    CircuitDock* dock = window.circuitDock();
    QVERIFY(dock && dock->isVisible());
    QAbstractItemModelTester treeTester(
        dock->treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester loopsTester(
        dock->loopsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester balanceTester(
        dock->balanceModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The dock's models refresh in the event loop, not during the load.
    QCoreApplication::processEvents();
    const sheet::Sheet& sheet = sheetOf(window);

    // The tree: S and the row whose upstream section is missing at the top.
    SectionTreeModel* tree = dock->treeModel();
    // X stays at the top level beside S because its upstream, Q, names no row.
    QCOMPARE(tree->rowCount(), 2);
    const QModelIndex s = tree->index(0, SectionTreeModel::Section);
    QCOMPARE(s.data().toString(), QStringLiteral("S"));
    // Opened down to the terminals.
    QVERIFY(dock->treeView()->isExpanded(s));
    QCOMPARE(tree->rowCount(s), 2);
    // Children come in sheet order: RA first, RB second.
    const QModelIndex rb = tree->index(1, 0, s);
    QCOMPARE(rb.data().toString(), QStringLiteral("RB"));
    QCOMPARE(tree->rowCount(rb), 3);
    QVERIFY(dock->treeView()->isExpanded(rb));
    const QModelIndex b3 = tree->index(2, 0, rb);
    QCOMPARE(b3.data().toString(), QStringLiteral("B3"));
    // Loss from the source has no terminal drop in it: the three run losses alone.
    QCOMPARE(b3.siblingAtColumn(SectionTreeModel::LossFromSource).data().toString(),
        QString::number(loopLoss(sheet, {"S", "RB", "B3"}, 0), 'f', 2));
    const QModelIndex x = tree->index(1, SectionTreeModel::Note);
    QCOMPARE(x.siblingAtColumn(0).data().toString(), QStringLiteral("X"));
    QCOMPARE(x.data().toString(),
        QStringLiteral("未计入：") + QString::fromStdString(sheet::leftOutTextZh(sheet, rowOf(sheet, "X"))));
    QVERIFY(x.data().toString().contains(QStringLiteral("Q")));

    // The loops, each worked here from its sections; the largest is marked.
    LoopsModel* loops = dock->loopsModel();
    // Five loops, one per terminal, each with its fixture drop; X is in no loop.
    const QList<std::pair<QStringList, double>> paths = {{{"S", "RA", "A1"}, 10}, {{"S", "RA", "A2"}, 10},
        {{"S", "RB", "B1"}, 10}, {{"S", "RB", "B2"}, 10}, {{"S", "RB", "B3"}, 15}};
    QCOMPARE(loops->rowCount(), int(paths.size()));
    double largest = 0;
    for (const auto& [path, drop] : paths)
        largest = std::max(largest, loopLoss(sheet, path, drop));
    int critical = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const double loss = loopLoss(sheet, paths[i].first, paths[i].second);
        QCOMPARE(
            loops->index(i, LoopsModel::Path).data().toString(), paths[i].first.join(QStringLiteral(" → ")));
        QCOMPARE(loops->index(i, LoopsModel::Loss).data().toString(), QString::number(loss, 'f', 2));
        QCOMPARE(
            loops->index(i, LoopsModel::LeftOver).data().toString(), QString::number(largest - loss, 'f', 2));
        const bool isCritical = loss == largest;
        critical += isCritical;
        QCOMPARE(loops->index(i, LoopsModel::Critical).data().toString(),
            isCritical ? QStringLiteral("最不利") : QString());
    }
    // Requires the five loop losses to have a single largest; a tie would mark two.
    QCOMPARE(critical, 1);

    // The balance: the branches at S, RA and RB.
    BalanceModel* balance = dock->balanceModel();
    QStringList where;
    for (int i = 0; i < balance->rowCount(); ++i)
        where << balance->index(i, BalanceModel::At).data().toString() + QLatin1Char('/') +
                balance->index(i, BalanceModel::First).data().toString();
    // Branches are listed by the section they branch at, then by sheet order of their first
    // section.
    QCOMPARE(where, QStringList({"S/RA", "S/RB", "RA/A1", "RA/A2", "RB/B1", "RB/B2", "RB/B3"}));
    for (int i = 0; i < balance->rowCount(); ++i) {
        const QString status = balance->index(i, BalanceModel::Status).data().toString();
        QVERIFY(status == QStringLiteral("平衡") || status == QStringLiteral("需调节"));
        QCOMPARE(balance->index(i, BalanceModel::TakeUp).data().toString().isEmpty(),
            status == QStringLiteral("平衡"));
    }
    // The floor branches of RA: the larger loop is balanced against itself.
    const double a1 = loopLoss(sheet, {"A1"}, 10), a2 = loopLoss(sheet, {"A2"}, 10);
    // Rows 2 and 3 are RA/A1 and RA/A2 from the list above; if a1 were 30 and a2 24, A1 shows 0.0
    // and A2 shows 20.0.
    QCOMPARE(
        balance->index(a1 >= a2 ? 2 : 3, BalanceModel::Imbalance).data().toString(), QStringLiteral("0.0"));
    QCOMPARE(balance->index(a1 >= a2 ? 3 : 2, BalanceModel::Imbalance).data().toString(),
        QString::number(std::abs(a1 - a2) / std::max(a1, a2) * 100, 'f', 1));

    // An edit that changes the shape: the models follow (the testers watch them).
    window.sheetEditor()->document()->setUpstream(rowOf(sheet, "X"), "RA");
    QCoreApplication::processEvents();
    QCOMPARE(tree->rowCount(), 1);
    QCOMPARE(loops->rowCount(), 6);
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::choosingALoopSelectsItsRows()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    window.showCircuit(true);
    load(window, circuit_fixture::smallTree());
    QCoreApplication::processEvents();
    const sheet::Sheet& sheet = sheetOf(window);
    // A view sorted otherwise than the sheet: the rows are found through the proxy.
    window.sheetDock()->view()->sortByColumn(SheetModel::Load, Qt::DescendingOrder);
    CircuitDock* dock = window.circuitDock();
    int b2 = -1;
    for (int i = 0; i < dock->loopsModel()->rowCount(); ++i) {
        if (dock->loopsModel()->index(i, LoopsModel::Path).data().toString().endsWith(QStringLiteral("B2")))
            b2 = i;
    }
    QVERIFY(b2 >= 0);
    // Making the loop current selects its sections in the sheet view, as sorted sheet row indices.
    dock->loopsView()->setCurrentIndex(dock->loopsModel()->index(b2, 0));
    std::vector<std::size_t> expected = {rowOf(sheet, "S"), rowOf(sheet, "RB"), rowOf(sheet, "B2")};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(window.sheetDock()->selectedRows(), expected);
    QCOMPARE(window.sheetDock()->view()->selectionModel()->selectedRows().size(), 3);
    // A branch chosen selects its first section.
    dock->tabs()->setCurrentWidget(dock->balanceView());
    // Balance row 1 is the S/RB branch, so RB alone is selected.
    dock->balanceView()->setCurrentIndex(dock->balanceModel()->index(1, 0));
    QCOMPARE(window.sheetDock()->selectedRows(), std::vector<std::size_t>{rowOf(sheet, "RB")});
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::viewRefreshesOncePerTurnAndNotWhileHidden()
{
    MainWindow window;
    window.show();
    window.showCircuit(true);
    load(window, circuit_fixture::smallTree());
    QCoreApplication::processEvents();
    CircuitDock* dock = window.circuitDock();
    SheetDocument* document = window.sheetEditor()->document();
    const sheet::Sheet& sheet = sheetOf(window);
    // Counts so far, including refreshes done while loading, serve as the baseline.
    const int refreshes = dock->refreshCount();
    const int layouts = dock->drawing()->layoutCount();

    // Three edits in one turn: one refresh, and no new layout for figures alone.
    for (const char* drop : {"11", "12", "13"})
        document->setTerminalDrop(rowOf(sheet, "A1"), drop);
    // The edits alone do not refresh the dock; the refresh waits for the event loop.
    QCOMPARE(dock->refreshCount(), refreshes);
    QCoreApplication::processEvents();
    QCOMPARE(dock->refreshCount(), refreshes + 1);
    // A terminal drop changes figures but not the tree's shape, so the drawing is not laid out
    // again.
    QCOMPARE(dock->drawing()->layoutCount(), layouts);
    const QModelIndex a1 = dock->treeModel()->indexOf(rowOf(sheet, "A1"));
    QVERIFY(a1.isValid());

    // Another shape: laid out again.
    document->setUpstream(rowOf(sheet, "B3"), "RA");
    QCoreApplication::processEvents();
    QCOMPARE(dock->refreshCount(), refreshes + 2);
    QCOMPARE(dock->drawing()->layoutCount(), layouts + 1);

    // The tree of sections follows when its page is shown again.
    dock->tabs()->setCurrentWidget(dock->loopsView());
    document->setUpstream(rowOf(sheet, "X"), "S");
    QCoreApplication::processEvents();
    dock->tabs()->setCurrentWidget(dock->treeView());
    QCOMPARE(dock->treeModel()->rowCount(), 1);
    // S now has RA, RB and X under it.
    QCOMPARE(dock->treeModel()->rowCount(dock->treeModel()->indexOf(rowOf(sheet, "S"))), 3);
    document->setUpstream(rowOf(sheet, "X"), "Q");
    QCoreApplication::processEvents();
    const int shown = dock->refreshCount();
    const int laidOut = dock->drawing()->layoutCount();

    // Hidden: nothing, however many edits; shown again: current at once.
    window.showCircuit(false);
    QCoreApplication::processEvents();
    const int hidden = dock->refreshCount();
    document->setUpstream(rowOf(sheet, "B3"), "RB");
    document->setTerminalDrop(rowOf(sheet, "B1"), "40");
    QCoreApplication::processEvents();
    QCOMPARE(dock->refreshCount(), hidden);
    window.showCircuit(true);
    QCoreApplication::processEvents();
    QCOMPARE(dock->refreshCount(), hidden + 1);
    // The two edits made while hidden show at once: B3 back under RB and X out, so five loops.
    QCOMPARE(dock->loopsModel()->rowCount(), 5);
    // Shape changed while hidden, so showing lays the drawing out once more.
    QCOMPARE(dock->drawing()->layoutCount(), laidOut + 1);
    QCOMPARE(hidden, shown);
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::settingsEditThroughUndo()
{
    MainWindow window;
    window.show();
    window.showCircuit(true);
    load(window, circuit_fixture::smallTree());
    QCoreApplication::processEvents();
    CircuitDock* dock = window.circuitDock();
    const sheet::Sheet& sheet = sheetOf(window);
    const double critical = sheet.circuit().criticalLossKpa;
    // The dock opens with 0 for the source loss and 10 percent margin.
    QCOMPARE(dock->sourceLossBox()->value(), 0.0);
    QCOMPARE(dock->marginBox()->value(), 10.0);

    dock->sourceLossBox()->setValue(20);
    QCOMPARE(sheet.circuitSettings().sourceLossKpa, 20.0);
    // The pump head is the critical loss plus the source loss, raised by the margin: a critical
    // loss of 30 gives (30 + 20) × 1.1 = 55.
    QCOMPARE(sheet.circuit().pumpHeadKpa, (critical + 20) * 1.1);
    // Steps of the same box one after the other are one edit.
    dock->marginBox()->setValue(15);
    dock->marginBox()->setValue(20);
    QCOMPARE(sheet.circuitSettings().marginPercent, 20.0);
    QCoreApplication::processEvents();
    QVERIFY(dock->summaryLabel()->text().contains(circuit_display::kpa((critical + 20) * 1.2)));
    QUndoStack* stack = window.sheetEditor()->undoStack();
    QCOMPARE(stack->count(), 2);
    stack->undo();
    // One undo takes the margin back to 10, past the 15 in between.
    QCOMPARE(sheet.circuitSettings().marginPercent, 10.0);
    QCoreApplication::processEvents();
    // The box reads the setting back only after the event loop runs.
    QCOMPARE(dock->marginBox()->value(), 10.0);
    stack->undo();
    QCoreApplication::processEvents();
    QCOMPARE(dock->sourceLossBox()->value(), 0.0);
    QVERIFY(stack->isClean());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::totalsLineFollowsTheShape()
{
    MainWindow window;
    window.show();
    window.showSheet(true);
    load(window, circuit_fixture::smallTree());
    const sheet::Sheet& sheet = sheetOf(window);
    // With a tree, the totals line names the critical loop and pump head, and counts X as left
    // out.
    const QString tree = window.sheetDock()->totalsLabel()->text();
    QVERIFY2(
        tree.contains(
            QStringLiteral("最不利环路 %1 kPa").arg(circuit_display::kpa(sheet.circuit().criticalLossKpa))),
        qPrintable(tree));
    QVERIFY(tree.contains(
        QStringLiteral("水泵扬程 %1 kPa").arg(circuit_display::kpa(sheet.circuit().pumpHeadKpa))));
    QVERIFY(tree.contains(QStringLiteral("另有 1 个管段未计入环路")));
    QVERIFY(!tree.contains(QStringLiteral("总压力损失")));

    // No row names an upstream section: the sheet's total as before.
    SheetDocument* document = window.sheetEditor()->document();
    // Each call is its own edit; once no row names an upstream, the sheet is flat.
    for (std::size_t i = 0; i < sheet.size(); ++i)
        document->setUpstream(i, "");
    const QString flat = window.sheetDock()->totalsLabel()->text();
    QVERIFY2(
        flat.contains(
            QStringLiteral("总压力损失 %1 kPa").arg(QString::number(sheet.totals().pressureLossKpa, 'f', 2))),
        qPrintable(flat));
    QVERIFY(!flat.contains(QStringLiteral("最不利环路")));
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::drawingZoomsAboutThePointer()
{
    MainWindow window;
    window.resize(1400, 900);
    window.show();
    window.showCircuit(true);
    load(window, circuit_fixture::smallTree());
    QCoreApplication::processEvents();
    CircuitDrawing* drawing = window.circuitDock()->drawing();
    // Fitted to the view until the user zooms, never below the zoom its figures read at.
    const QSizeF natural = circuit_drawing::size(drawing->layout());
    // The fit never exceeds 1, so a small drawing is not enlarged.
    const double fit = std::min({1.0, drawing->viewport()->width() / natural.width(),
        drawing->viewport()->height() / natural.height()});
    QCOMPARE(drawing->zoom(), std::max(fit, CircuitDrawing::kReadableZoom));
    drawing->setZoom(1);
    QCOMPARE(drawing->zoom(), 1.0);
    window.sheetEditor()->document()->setUpstream(rowOf(sheetOf(window), "X"), "RA");
    QCoreApplication::processEvents();
    // Once a zoom is set, a shape edit keeps it rather than fitting again.
    QCOMPARE(drawing->zoom(), 1.0);
    const QPointF pointer(60, 40);
    // Drawing coordinates under the pointer before the zoom, to compare with after it.
    const QPointF before = drawing->toDrawing(pointer);
    // Ctrl and one wheel notch of 120 zoom in by one step: from 1 to 1.2.
    QWheelEvent wheel(pointer, drawing->viewport()->mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(drawing->viewport(), &wheel);
    QCOMPARE(drawing->zoom(), 1.2);
    const QPointF after = drawing->toDrawing(pointer);
    // Zooming about the pointer keeps the same drawing point under it to within a unit.
    QVERIFY2(std::abs(after.x() - before.x()) < 1 && std::abs(after.y() - before.y()) < 1,
        qPrintable(
            QStringLiteral("%1,%2 -> %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
    drawing->zoomOut();
    // From 1.2 one step out lands at 0.96, not back at 1, so in and out are not exact inverses.
    QVERIFY(std::abs(drawing->zoom() - 0.96) < 1e-9);
    drawing->zoomToFit();
    const QSizeF whole = circuit_drawing::size(drawing->layout()) * drawing->zoom();
    // A pixel's slack allows for rounding of the fitted size.
    QVERIFY(whole.width() <= drawing->viewport()->width() + 1 &&
        whole.height() <= drawing->viewport()->height() + 1);
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::drawingMarksBranchesToRegulate()
{
    MainWindow window;
    window.resize(1400, 900);
    window.show();
    window.showCircuit(true);
    load(window, circuit_fixture::smallTree());
    QCoreApplication::processEvents();
    CircuitDrawing* drawing = window.circuitDock()->drawing();
    drawing->setZoom(1);
    // The violation status colour is the red the drawing uses for branches to regulate.
    const QColor red = row_display::statusColour(row_display::StatusKind::Violation);
    // True when any branch of any branching in the circuit is out of balance.
    const auto regulated = [&] {
        for (const sheet::Branching& b : sheetOf(window).circuit().branchings) {
            for (const sheet::Branch& branch : b.branches) {
                if (!branch.balanced)
                    return true;
            }
        }
        return false;
    };
    // Alike floors under alike risers, each carrying as much: nothing to regulate,
    // nothing red drawn.
    SheetDocument* document = window.sheetEditor()->document();
    const sheet::Sheet& sheet = sheetOf(window);
    // Floors made alike: two A floors at 7.5 and three B floors at 5 each, so both risers carry
    // 15, with equal diameters and lengths.
    for (const char* label : {"A1", "A2", "B1", "B2", "B3"})
        document->replaceRow(rowOf(sheet, label), [&] {
            sheet::Row row = sheet.row(rowOf(sheet, label));
            row.inputs.load = label[0] == 'A' ? "7.5" : "5";
            row.inputs.diameter = ".02125";
            row.inputs.length = "5";
            return row;
        }());
    for (const char* label : {"A1", "A2", "B1", "B2", "B3"})
        document->setTerminalDrop(rowOf(sheet, label), "10");
    // RB gets RA's diameter and length so the two risers match too.
    document->replaceRow(rowOf(sheet, "RB"), [&] {
        sheet::Row row = sheet.row(rowOf(sheet, "RB"));
        row.inputs.diameter = ".041";
        row.inputs.length = "12";
        return row;
    }());
    QCoreApplication::processEvents();
    QVERIFY(!regulated());
    // No pixel of that red may appear, so nothing else in the drawing may use it.
    QCOMPARE(countPixels(drawing->viewport()->grab().toImage(), red), 0);
    // One floor far lighter than its neighbours: its branch is drawn red, with its valve.
    document->setTerminalDrop(rowOf(sheet, "B1"), "40");
    QCoreApplication::processEvents();
    QVERIFY(regulated());
    // More than 50 red pixels, more than stray pixels would give.
    QVERIFY(countPixels(drawing->viewport()->grab().toImage(), red) > 50);
    prompt::setNextAnswer(QMessageBox::Discard);
}

void CircuitTest::clickingASectionSelectsItsRow()
{
    MainWindow window;
    window.resize(1400, 900);
    window.show();
    window.showSheet(true);
    window.showCircuit(true);
    load(window, circuit_fixture::smallTree());
    QCoreApplication::processEvents();
    const sheet::Sheet& sheet = sheetOf(window);
    CircuitDrawing* drawing = window.circuitDock()->drawing();
    drawing->setZoom(1);
    // Every drawn section is found again at its own middle; the row left out is not drawn.
    const circuit_layout::Layout& layout = drawing->layout();
    for (std::size_t row = 0; row < sheet.size(); ++row) {
        // A depth of 0 marks a row the layout did not draw.
        if (layout.depth[row] == 0)
            continue;
        // The hit test finds each drawn section again from its own centre.
        QCOMPARE(circuit_drawing::sectionAt(layout, circuit_drawing::sectionCentre(layout, row)),
            std::optional(row));
    }
    QCOMPARE(layout.depth[rowOf(sheet, "X")], 0);
    const std::size_t b2 = rowOf(sheet, "B2");
    // The centre in drawing units times the zoom gives its place in scrolled pixels.
    const QPointF centre = circuit_drawing::sectionCentre(layout, b2) * drawing->zoom();
    // Scrolled into the middle of the view as far as the drawing goes.
    drawing->horizontalScrollBar()->setValue(int(centre.x()) - drawing->viewport()->width() / 2);
    drawing->verticalScrollBar()->setValue(int(centre.y()) - drawing->viewport()->height() / 2);
    const QPoint at(int(centre.x()) - drawing->horizontalScrollBar()->value(),
        int(centre.y()) - drawing->verticalScrollBar()->value());
    QVERIFY(drawing->viewport()->rect().contains(at));
    // A click at the section's place in the viewport selects B2 in the sheet view.
    QTest::mouseClick(drawing->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(window.sheetDock()->selectedRows(), std::vector<std::size_t>{b2});
    prompt::setNextAnswer(QMessageBox::Discard);
}

// The slots show widgets, so this needs the full QApplication main, unlike the layout test's
// guiless one.
QTEST_MAIN(CircuitTest)
#include "circuit_test.moc"
