#include "sheet/sheet_file.h"
#include "tests/ui/typing.h"
#include "ui/assistant/assistant_dock.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"
#include "ui/main_window.h"
#include "ui/prompt.h"
#include "ui/sheet/row_display.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_editor.h"
#include "ui/sheet/sheet_model.h"
#include "ui/sheet/sheet_report.h"
#include "ui/sheet/window_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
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

const QString kCaption = QStringLiteral("HEAT  PIPE LINES CALCULATION");

QLineEdit* field(MainWindow& w, const char* name) { return child<QLineEdit>(w.form(), name); }
QLineEdit* boxEdit(MainWindow& w, const char* name) { return child<QComboBox>(w.form(), name)->lineEdit(); }

void trigger(MainWindow& w, const char* action) { w.sheetEditor()->action(action)->trigger(); }

// Types a run into the form as a user would: each field given is cleared and typed.
struct Run {
    QString load;
    QString flow; // typed after the load when not empty
    QString diameter;
    QString runCount;
    QString length;
};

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

Snapshot snapshot(const MainWindow& w)
{
    Snapshot s;
    for (const sheet::Row& row : w.sheetEditor()->model()->sheet().rows())
        s.emplace_back(row.label, row.inputs);
    return s;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

Q_DECLARE_METATYPE(Run)

class SheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sheetOpensBelowTheFormAndIsRemembered();
    void addAndRecallThroughTheWindow_data();
    void addAndRecallThroughTheWindow();
    void replaceKeepsTheLabel();
    void shortcutsWorkWhileTypingInTheForm();
    void everyEditUndoesAndRedoes();
    void sheetFollowsTheAssistantsProfile();
    void numericColumnsSortAsNumbers();
    void saveAndOpenRoundTrip();
    void refusedFileKeepsTheSheet_data();
    void refusedFileKeepsTheSheet();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void recoveryFileIsWrittenAndOffered_data();
    void recoveryFileIsWrittenAndOffered();
    void exportsWriteEachFormat_data();
    void exportsWriteEachFormat();
    void pdfReportReadsBack();

private:
    QTemporaryDir m_dir;
};

void SheetTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    appearance::mapFontFamilies();
    // The recovery file and the settings of this test only, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
}

void SheetTest::init()
{
    prompt::clearAnswers();
    QFile::remove(window_files::recoveryPath());
    QDir(m_dir.filePath("config")).removeRecursively();
}

void SheetTest::sheetOpensBelowTheFormAndIsRemembered()
{
    {
        MainWindow window;
        window.show();
        QVERIFY(!window.sheetDock());
        QCOMPARE(window.windowTitle(), kCaption);
        window.sheetAction()->trigger();
        QVERIFY(window.sheetDock() && window.sheetDock()->isVisible());
        QCOMPARE(window.dockWidgetArea(window.sheetDock()), Qt::BottomDockWidgetArea);
        QVERIFY(window.sheetDock()->geometry().top() >= window.form()->geometry().bottom());
        QStringList menus;
        for (QAction* a : window.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"文件(&F)", "视图(&V)", "计算表(&S)", "帮助(&H)"}));
        window.close();
    }
    MainWindow again;
    again.show();
    QVERIFY(again.sheetDock() && again.sheetDock()->isVisible());
    QVERIFY(again.sheetAction()->isChecked());
}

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
    QLineEdit* line = field(window, "txtr");
    const QString shownWhenAdded = line->text();
    trigger(window, "sheetAddAction");

    QVERIFY(window.sheetDock() && window.sheetDock()->isVisible());
    const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
    QCOMPARE(sheet.size(), std::size_t(1));
    const sheet::Row& row = sheet.row(0);
    QCOMPARE(row.label, std::string("1"));
    QVERIFY(row.inputs == window.sheetEditor()->formInputs());
    if (row.outcome.calculates())
        QCOMPARE(QString::fromStdString(row.outcome.shown.line), shownWhenAdded);
    else
        QVERIFY(!row.outcome.statusZh.empty());
    const QModelIndex status = window.sheetDock()->proxy()->index(0, SheetModel::Status);
    // The sheet's status, with an advice worded as one.
    QVERIFY(status.data().toString().startsWith(QString::fromStdString(row.outcome.statusZh)));
    QCOMPARE(status.data().toString(), row_display::status(row).text);

    typeRun(window, change);
    QVERIFY(!(window.sheetEditor()->formInputs() == row.inputs));
    // A known line, so that a recall that calculates nothing shows.
    line->setText(QStringLiteral("marker"));
    window.sheetDock()->selectRow(0);
    trigger(window, "sheetRecallAction");

    sheet::RowInputs recalled = window.sheetEditor()->formInputs();
    QCOMPARE(recalled.flow, row.inputs.flow);
    QVERIFY(recalled == row.inputs);
    if (row.outcome.calculates())
        QCOMPARE(line->text(), QString::fromStdString(row.outcome.shown.line));
}

void SheetTest::replaceKeepsTheLabel()
{
    MainWindow window;
    window.show();
    typeRun(window, {"100", "", "0.068", "", "50"});
    trigger(window, "sheetAddAction");
    SheetModel* model = window.sheetEditor()->model();
    QVERIFY(model->setData(window.sheetDock()->proxy()->index(0, 0), QStringLiteral("A-1 主干")));
    typeRun(window, {"200", "", "0.08", "", "25"});
    window.sheetDock()->selectRow(0);
    trigger(window, "sheetReplaceAction");
    QCOMPARE(model->sheet().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(model->sheet().row(0).label), QStringLiteral("A-1 主干"));
    QVERIFY(model->sheet().row(0).inputs == window.sheetEditor()->formInputs());
    QCOMPARE(QString::fromStdString(model->sheet().row(0).outcome.shown.line), field(window, "txtr")->text());
}

void SheetTest::shortcutsWorkWhileTypingInTheForm()
{
    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit* load = field(window, "Textload1");
    load->setFocus();
    clearAndType(load, QStringLiteral("100"));
    QTest::keyClick(load, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(1));
    QCOMPARE(window.sheetEditor()->model()->sheet().row(0).inputs.load, std::string("100"));
    load->setFocus();
    clearAndType(load, QStringLiteral("50"));
    QTest::keyClick(load, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.sheetEditor()->model()->sheet().size(), std::size_t(1));
    QCOMPARE(window.sheetEditor()->model()->sheet().row(0).inputs.load, std::string("50"));
    clearAndType(load, QStringLiteral("7"));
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

void SheetTest::everyEditUndoesAndRedoes()
{
    MainWindow window;
    window.show();
    SheetEditor* editor = window.sheetEditor();
    QVERIFY(editor->saveTo(m_dir.filePath("undo.pipecalc")));
    QCOMPARE(window.windowTitle(), QStringLiteral("undo.pipecalc[*]"));
    QVERIFY(!window.isWindowModified());

    std::vector<Snapshot> states{snapshot(window)};
    auto step = [&](auto edit) {
        edit();
        states.push_back(snapshot(window));
        QVERIFY(states.back() != states[states.size() - 2]);
    };
    for (const char* load : {"100", "50", "25"}) {
        step([&] {
            typeRun(window, {load, "", "", "", ""});
            trigger(window, "sheetAddAction");
        });
    }
    QVERIFY(window.isWindowModified());
    step([&] { editor->model()->setData(window.sheetDock()->proxy()->index(1, 0), QStringLiteral("支管")); });
    step([&] {
        window.sheetDock()->selectRow(0);
        trigger(window, "sheetMoveDownAction");
    });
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
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        undo->trigger();
        QVERIFY2(snapshot(window) == states[i - 1], qPrintable(QString::number(i - 1)));
    }
    QVERIFY(!undo->isEnabled());
    QVERIFY(editor->undoStack()->isClean());
    QVERIFY(!window.isWindowModified());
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

        window.assistant()->setProfileId(QStringLiteral("network-main"));
        QCOMPARE(sheet.profileId(), std::string("network-main"));
        QVERIFY(window.isWindowModified());
        QVERIFY(sheet.row(0).outcome.statusZh != indoorStatus);
        window.sheetEditor()->action("sheetUndoAction")->trigger();
        QCOMPARE(sheet.profileId(), std::string("indoor"));
        QCOMPARE(sheet.row(0).outcome.statusZh, indoorStatus);
        QVERIFY(!window.isWindowModified());
        // The custom profile is the assistant's own: the sheet keeps its profile.
        window.assistant()->setProfileId(QString::fromLatin1(AssistantDock::kCustomProfileId));
        QCOMPARE(sheet.profileId(), std::string("indoor"));
        window.assistant()->setProfileId(QStringLiteral("network-main"));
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
    QCOMPARE(window.assistant()->profileId(), QStringLiteral("network-main"));
    QVERIFY(!window.isWindowModified());
}

void SheetTest::numericColumnsSortAsNumbers()
{
    MainWindow window;
    window.show();
    for (const char* length : {"9", "100", "10", "abc"}) {
        typeRun(window, {"100", "", "", "", length});
        trigger(window, "sheetAddAction");
    }
    QSortFilterProxyModel* proxy = window.sheetDock()->proxy();
    window.sheetDock()->view()->sortByColumn(SheetModel::Length, Qt::AscendingOrder);
    QStringList order;
    for (int r = 0; r < proxy->rowCount(); ++r)
        order << proxy->index(r, SheetModel::Length).data().toString();
    QCOMPARE(order, QStringList({"abc", "9", "10", "100"}));
    // Moving a row puts the view back into the sheet's order first.
    window.sheetDock()->selectRow(0);
    trigger(window, "sheetMoveDownAction");
    order.clear();
    for (int r = 0; r < proxy->rowCount(); ++r)
        order << proxy->index(r, SheetModel::Length).data().toString();
    QCOMPARE(order, QStringList({"100", "9", "10", "abc"}));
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
            typeRun(window, {QString::number(50 * (i + 1)), i == 1 ? "1234.5" : "", "", "", "10"});
            trigger(window, "sheetAddAction");
            window.sheetEditor()->model()->setData(window.sheetDock()->proxy()->index(i, 0), labels[i]);
        }
        saved = snapshot(window);
        QVERIFY(window.sheetEditor()->saveTo(path));
        QCOMPARE(window.windowTitle(), QStringLiteral("plan.pipecalc[*]"));
        QVERIFY(!window.isWindowModified());
        QVERIFY(!window_files::recoveryExists());
        window.close();
    }
    MainWindow window;
    window.show();
    QVERIFY(window.sheetEditor()->openFile(path));
    QVERIFY(snapshot(window) == saved);
    QCOMPARE(window.sheetEditor()->model()->sheet().changedRows(), std::size_t(0));
    QCOMPARE(window.windowTitle(), QStringLiteral("plan.pipecalc[*]"));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(window_files::recentFiles().value(0), QFileInfo(path).absoluteFilePath());
    QVERIFY(window.sheetEditor()->newSheet());
    QCOMPARE(window.windowTitle(), kCaption);
}

void SheetTest::refusedFileKeepsTheSheet_data()
{
    QTest::addColumn<QByteArray>("bytes");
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
    QVERIFY(window.sheetEditor()->saveTo(m_dir.filePath("kept.pipecalc")));
    trigger(window, "sheetAddAction");
    const Snapshot before = snapshot(window);
    const QString bad = m_dir.filePath("bad.pipecalc");
    QFile::remove(bad);
    if (!bytes.isNull())
        writeFile(bad, bytes);
    window_files::addRecentFile(bad);

    // Asked first about the unsaved row (not saved), then told why the file is refused.
    prompt::setNextAnswer(QMessageBox::Discard);
    prompt::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!window.sheetEditor()->openFile(bad));
    QVERIFY(prompt::lastText().contains(QStringLiteral("bad.pipecalc")));
    QVERIFY(prompt::lastText().contains(reason));
    QVERIFY(snapshot(window) == before);
    QCOMPARE(window.windowTitle(), QStringLiteral("kept.pipecalc[*]"));
    QCOMPARE(window_files::recentFiles().contains(QFileInfo(bad).absoluteFilePath()), !bytes.isNull());
    QVERIFY(window.isWindowModified());
    prompt::setNextAnswer(QMessageBox::Discard);
}

void SheetTest::closingAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("rowsInFile");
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
    trigger(window, "sheetAddAction");
    QVERIFY(window.sheetEditor()->saveTo(path));
    // A saved sheet closes without a question.
    prompt::setNextAnswer(QMessageBox::Cancel);
    QVERIFY(window.close());
    QCOMPARE(prompt::pendingAnswers(), 1);
    prompt::clearAnswers();

    window.show();
    trigger(window, "sheetAddAction");
    prompt::setNextAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(window.close(), closes);
    QCOMPARE(prompt::pendingAnswers(), 0);
    QVERIFY(prompt::lastText().contains(QStringLiteral("close.pipecalc")));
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
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("discarded") << false;
}

void SheetTest::recoveryFileIsWrittenAndOffered()
{
    QFETCH(bool, restore);
    Snapshot lost;
    {
        MainWindow window;
        window.show();
        typeRun(window, {"100", "", "0.068", "", "40"});
        trigger(window, "sheetAddAction");
        trigger(window, "sheetAddAction");
        lost = snapshot(window);
        QVERIFY(!window_files::recoveryExists());
        // Within two seconds of the change.
        QTRY_VERIFY_WITH_TIMEOUT(window_files::recoveryExists(), 2000);
        const sheet::ReadResult kept = sheet::readSheetFile(window_files::recoveryPath().toStdString());
        QVERIFY(kept.ok());
        QCOMPARE(kept.sheet().size(), std::size_t(2));
        // The window goes without closing, as when the program is killed.
    }
    QVERIFY(window_files::recoveryExists());
    MainWindow window;
    window.show();
    prompt::setNextAnswer(restore ? QMessageBox::Yes : QMessageBox::No);
    window.sheetEditor()->offerRecovery();
    QVERIFY(prompt::lastText().contains(QStringLiteral("2 个管段")));
    if (restore) {
        QVERIFY(snapshot(window) == lost);
        QVERIFY(window.sheetEditor()->isModified());
        QCOMPARE(window.windowTitle(), kCaption);
        QVERIFY(window_files::recoveryExists());
        // Undoing to the clean state is impossible: the restored sheet was never saved.
        QVERIFY(!window.sheetEditor()->undoStack()->canUndo());
        prompt::setNextAnswer(QMessageBox::Discard);
        QVERIFY(window.close());
    } else {
        QVERIFY(window.sheetEditor()->model()->sheet().empty());
    }
    QVERIFY(!window_files::recoveryExists());
}

void SheetTest::exportsWriteEachFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start"); // the file's first bytes; empty: refused
    QTest::newRow("csv") << int(SheetEditor::ExportFormat::Csv) << "out.csv"
                         << QByteArray("\xef\xbb\xbf编号,");
    QTest::newRow("xlsx") << int(SheetEditor::ExportFormat::Xlsx) << "out.xlsx" << QByteArray("PK");
    QTest::newRow("pdf") << int(SheetEditor::ExportFormat::Pdf) << "out.pdf" << QByteArray("%PDF-");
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
    const QStringList labels{QStringLiteral("L-甲"), QStringLiteral("L-乙"), QStringLiteral("L-丙")};
    for (int i = 0; i < labels.size(); ++i) {
        typeRun(window, {QString::number(100 * (i + 1)), "", "0.068", "", QString::number(20 + i)});
        trigger(window, "sheetAddAction");
        window.sheetEditor()->model()->setData(window.sheetDock()->proxy()->index(i, 0), labels[i]);
    }
    QVERIFY(window.sheetEditor()->saveTo(m_dir.filePath("report.pipecalc")));
    const QString pdf = m_dir.filePath("report.pdf");
    QCOMPARE(window.sheetEditor()->exportTo(SheetEditor::ExportFormat::Pdf, pdf), QString());
    QVERIFY(readAll(pdf).startsWith("%PDF-"));

    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(text.contains(sheet_report::kTitle), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("report.pipecalc")));
    QVERIFY(text.contains(QStringLiteral("室内")));
    const sheet::Sheet& sheet = window.sheetEditor()->model()->sheet();
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        QVERIFY(text.contains(labels[int(i)]));
        QVERIFY(text.contains(QString::fromStdString(sheet.row(i).outcome.shown.runLoss)));
    }
    const sheet::Totals totals = sheet.totals();
    QVERIFY(text.contains(QStringLiteral("合计")));
    QVERIFY(text.contains(QString::number(totals.lengthM, 'f', 2)));
    QVERIFY(text.contains(QString::number(totals.pressureLossKpa, 'f', 2)));
    QVERIFY(text.contains(QString::number(totals.waterColumnM, 'f', 3)));
}

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
