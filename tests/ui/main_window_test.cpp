#include "design/sizing.h"
#include "tests/ui/typing.h"
#include "ui/assistant/assistant_dock.h"
#include "ui/assistant/sizing_model.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/sheet/sheet_dock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>

namespace {

using typing::child;
using typing::clearAndType;
using typing::typeText;
using typing::WriteCounter;

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startsAsTheFormWithAMenuBar();
    void assistantClosedAtFirstStartAndRemembered();
    void dockOpenWithoutAWindowSizeGrowsTheWindow();
    void unreadableSettingsAreIgnored_data();
    void unreadableSettingsAreIgnored();
    void sizingRowsAreTheLinesAfterChoosing_data();
    void sizingRowsAreTheLinesAfterChoosing();
    void activatingARowChoosesItOnce_data();
    void activatingARowChoosesItOnce();
    void failureSaysWhyAndGreysTheFigures();
    void implausibleRunIsAFailureInTheAssistant();
    void sizeAndDocksAreRemembered();
    void recommendedSizeIsScrolledIntoView_data();
    void recommendedSizeIsScrolledIntoView();
    void densityAtTheMeanTemperatureIsTypedIn();
    void customProfileIsEditedAndRemembered();
    void helpListsTheProfilesWithTheirSources();
    void helpCoversEveryShortcut();
    void exitButtonClosesTheWindow();

private:
    QTemporaryDir m_settingsDir;
    QString settingsFile() const
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "pipecalc", "pipecalc").fileName();
    }
};

void MainWindowTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    appearance::mapFontFamilies();
    QVERIFY(m_settingsDir.isValid());
    // Settings of this test only, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QVERIFY(settingsFile().startsWith(m_settingsDir.path()));
}

// Each test starts as a first start.
void MainWindowTest::init()
{
    QFileInfo info(settingsFile());
    if (info.isDir())
        QDir(settingsFile()).removeRecursively();
    else
        QFile::remove(settingsFile());
}

void MainWindowTest::startsAsTheFormWithAMenuBar()
{
    MainWindow window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("HEAT  PIPE LINES CALCULATION"));
    // The form in the top left corner of the central area.
    QCOMPARE(window.form()->parentWidget(), window.centralWidget());
    QCOMPARE(window.form()->pos(), QPoint(0, 0));
    // The form keeps its fixed size; the window is the form plus the menu bar.
    QCOMPARE(window.form()->size(), window.form()->minimumSize());
    QCOMPARE(window.form()->size(), window.form()->maximumSize());
    QCOMPARE(window.form()->pos().x(), 0);
    QCOMPARE(window.width(), window.form()->width());
    // The assistant is not built until it is shown.
    QVERIFY(!window.assistant());
    QVERIFY(!window.findChild<AssistantDock*>());
    QCOMPARE(window.focusWidget(), window.form()->findChild<QLineEdit*>("Textload1"));

    QStringList menus;
    for (QAction* a : window.menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, QStringList({"文件(&F)", "视图(&V)", "计算表(&S)", "帮助(&H)"}));
    QCOMPARE(child<QAction>(&window, "quitAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(child<QAction>(&window, "helpAction")->shortcut(), QKeySequence(Qt::Key_F1));

    // The shortcut works with the keyboard in a field of the form.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.form()->findChild<QLineEdit*>("Textload1"), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(window.assistant());
    QVERIFY(window.assistant()->isVisible());
    QVERIFY(window.assistantAction()->isChecked());
    QVERIFY(window.width() > window.form()->width());

    // The window opened at the form's size grows to the screen's room for the docks,
    // and stays whole on the screen.
    const QSize before = window.size();
    window.showSheet(true);
    QTRY_VERIFY(window.sheetDock()->isVisible());
    const QRect room = window.screen()->availableGeometry();
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    // (The test's screen may be narrower than the assistant wants; the window never shrinks.)
    QCOMPARE(window.size(), (room.size() - frame).expandedTo(before));
    if (before.width() <= room.width() - frame.width())
        QVERIFY(room.contains(window.frameGeometry()));
    else
        QCOMPARE(window.frameGeometry().left(), room.left());
    QCOMPARE(window.form()->size(), window.form()->minimumSize());
}

void MainWindowTest::assistantClosedAtFirstStartAndRemembered()
{
    {
        MainWindow window;
        window.show();
        QVERIFY(!window.assistant());
        window.assistantAction()->trigger();
        QVERIFY(window.assistant()->isVisible());
        window.assistant()->setProfileId(QStringLiteral("network-main"));
        window.close();
    }
    {
        MainWindow window;
        window.show();
        QVERIFY(window.assistant());
        QVERIFY(window.assistant()->isVisible());
        QVERIFY(window.assistantAction()->isChecked());
        QCOMPARE(window.dockWidgetArea(window.assistant()), Qt::RightDockWidgetArea);
        QCOMPARE(window.assistant()->profileId(), QStringLiteral("network-main"));
        // Moved to the left and closed with its own close button.
        window.addDockWidget(Qt::LeftDockWidgetArea, window.assistant());
        window.assistant()->close();
        QVERIFY(!window.assistantAction()->isChecked());
        window.close();
    }
    {
        MainWindow window;
        window.show();
        QVERIFY(!window.assistant());
        window.assistantAction()->trigger();
        QCOMPARE(window.dockWidgetArea(window.assistant()), Qt::LeftDockWidgetArea);
        QCOMPARE(window.assistant()->profileId(), QStringLiteral("network-main"));
    }
}

// Settings of an earlier version open the assistant but give the window no size: once
// shown, the window takes the screen's room as when the assistant is opened by hand.
void MainWindowTest::dockOpenWithoutAWindowSizeGrowsTheWindow()
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[assistant]\nopen=true\n");
    }
    MainWindow window;
    window.show();
    QVERIFY(window.assistant() && window.assistant()->isVisible());
    const QSize room = window.screen()->availableGeometry().size() -
        (window.frameGeometry().size() - window.geometry().size());
    QTRY_COMPARE(window.height(), room.height());
    QVERIFY(window.width() >= room.width());
}

void MainWindowTest::unreadableSettingsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: a folder in the file's place
    QTest::newRow("folder-in-its-place") << QByteArray();
    static constexpr char kGarbage[] = "\x00\xff\xfe[assistant\nopen=\x01true\x00";
    QTest::newRow("not-an-ini-file") << QByteArray(kGarbage, sizeof kGarbage - 1);
    QTest::newRow("values-of-the-wrong-kind")
        << QByteArray("[assistant]\nopen=maybe\narea=99\nprofile=nonsense\ncustom=1, x\nfloating=1\n");
}

void MainWindowTest::unreadableSettingsAreIgnored()
{
    QFETCH(QByteArray, contents);
    QDir().mkpath(QFileInfo(settingsFile()).path());
    if (contents.isEmpty()) {
        QVERIFY(QDir().mkpath(settingsFile()));
    } else {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    MainWindow window;
    window.show();
    QVERIFY(!window.assistant());
    window.showAssistant(true);
    QCOMPARE(window.assistant()->profileId(), QStringLiteral("indoor"));
    window.close();
}

void MainWindowTest::sizingRowsAreTheLinesAfterChoosing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("flow-1000") << "Textf"
                               << "1000";
    QTest::newRow("load-100-length-100") << "Textload1"
                                         << "100";
    QTest::newRow("laminar-flow") << "Textf"
                                  << "30";
    QTest::newRow("large-flow-rough") << "Textf"
                                      << "200000";
}

// Every row shows what the result line shows after that diameter is chosen.
void MainWindowTest::sizingRowsAreTheLinesAfterChoosing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    MainWindow window;
    window.show();
    window.showAssistant(true);
    Form1* form = window.form();
    clearAndType(child<QLineEdit>(form, "Textlen"), "100");
    clearAndType(child<QLineEdit>(form, "Textr1"), "1.5");
    clearAndType(child<QLineEdit>(form, qPrintable(field)), text);
    AssistantDock* dock = window.assistant();
    QTableView* view = dock->sizingView();
    auto* line = child<QLineEdit>(form, "txtr");
    auto* comD = child<QComboBox>(form, "ComD");

    QCoreApplication::processEvents();
    const int rows = dock->sizingModel()->rowCount();
    QCOMPARE(rows, 19);
    for (int r = 0; r < rows; ++r) {
        dock->refresh();
        QAbstractItemModel* model = view->model();
        auto cell = [&](int column) { return model->index(r, column).data().toString(); };
        const QString expected = QStringLiteral("V=%1M/S   R=%2Pa/M    P=%3KPa")
                                     .arg(cell(SizingModel::Velocity), cell(SizingModel::SpecificLoss),
                                         cell(SizingModel::RunLoss));
        view->setCurrentIndex(model->index(r, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(comD->currentIndex(), r);
        QCOMPARE(line->text(), expected);
    }
}

void MainWindowTest::activatingARowChoosesItOnce_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("double-click") << true;
    QTest::newRow("enter") << false;
}

void MainWindowTest::activatingARowChoosesItOnce()
{
    QFETCH(bool, doubleClick);
    MainWindow window;
    window.show();
    window.showAssistant(true);
    Form1* form = window.form();
    clearAndType(child<QLineEdit>(form, "Textf"), "1000");
    AssistantDock* dock = window.assistant();
    QCoreApplication::processEvents();
    // DN32 is recommended for 1000 kg/h indoors.
    const int row = dock->sizingModel()->table().recommended;
    QCOMPARE(QString::fromStdString(dock->sizingModel()->table().rows[std::size_t(row)].dn), "DN32");
    QCOMPARE(dock->sizingModel()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
        SizingModel::recommendedBackground());

    auto* comD = child<QComboBox>(form, "ComD");
    WriteCounter writes(child<QLineEdit>(form, "txtr"));
    QTableView* view = dock->sizingView();
    const QModelIndex index = view->model()->index(row, SizingModel::Status);
    view->scrollTo(index);
    if (doubleClick) {
        const QPoint centre = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    } else {
        view->setCurrentIndex(index);
        QTest::keyClick(view, Qt::Key_Enter);
    }
    // Chosen as the list chooses: the entry is current, and one calculation ran.
    QCOMPARE(comD->currentIndex(), row);
    QCOMPARE(comD->currentText(), QStringLiteral("0.03575"));
    QCOMPARE(writes.writes(), QStringList({"V=0.28M/S   R=37.03Pa/M    P=0KPa"}));
    // The table follows: the chosen diameter is now the current row.
    QCoreApplication::processEvents();
    QVERIFY(dock->sizingModel()->table().rows[std::size_t(row)].current);
}

void MainWindowTest::failureSaysWhyAndGreysTheFigures()
{
    MainWindow window;
    window.show();
    window.showAssistant(true);
    AssistantDock* dock = window.assistant();
    auto* failure = child<QLabel>(dock, "failureLabel");
    auto* pipeBox = child<QGroupBox>(dock, "pipeBox");
    auto* waterBox = child<QGroupBox>(dock, "waterBox");
    auto* hint = child<QLabel>(dock, "hintLabel");
    // The flow field starts with a single blank: nothing was calculated yet, so
    // nothing failed. A neutral hint says what to type; the table is empty.
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains(QStringLiteral("热负荷")));
    QVERIFY(!failure->isVisible());
    QCOMPARE(dock->sizingModel()->rowCount(), 0);
    QVERIFY(!pipeBox->isEnabled());
    QVERIFY(!waterBox->isEnabled());

    clearAndType(child<QLineEdit>(window.form(), "Textf"), "1000");
    QCoreApplication::processEvents();
    QVERIFY(!failure->isVisible());
    QVERIFY(!hint->isVisible());
    QCOMPARE(dock->sizingModel()->rowCount(), 19);
    QVERIFY(pipeBox->isEnabled());
    QVERIFY(dock->details());
    QCOMPARE(dock->details()->result.line, std::string("V=1.45M/S   R=2756.39Pa/M    P=0KPa"));
    QCOMPARE(child<QLabel>(dock, "reynoldsLabel")->text(), QStringLiteral("77415.44（紊流，Re ≥ 2320）"));

    // A load that gives no flow: the flow field keeps an old figure.
    clearAndType(child<QLineEdit>(window.form(), "Textload1"), "100");
    QCoreApplication::processEvents();
    QVERIFY(!failure->isVisible());
    clearAndType(child<QLineEdit>(window.form(), "Textt2"), "95");
    QCoreApplication::processEvents();
    QVERIFY(failure->isVisible());
    QVERIFY(failure->text().contains(QStringLiteral("相等")));
    QVERIFY(!pipeBox->isEnabled());
    clearAndType(child<QLineEdit>(window.form(), "Textt2"), "70");
    QCoreApplication::processEvents();
    QVERIFY(!failure->isVisible());

    clearAndType(child<QLineEdit>(window.form(), "textk"), "0.2");
    QCoreApplication::processEvents();
    QVERIFY(failure->isVisible());
    QVERIFY(failure->text().contains(QStringLiteral("粗糙度")));
    QVERIFY(!hint->isVisible());
    QVERIFY(!pipeBox->isEnabled());
    // The figures of the last calculation stay, greyed.
    QVERIFY(!child<QLabel>(dock, "failureLabel")->text().isEmpty());
}

// The form shows what a negative flow or a supply below the return gives; the
// assistant sizes nothing for it and says why, as the sheet and the command line do.
void MainWindowTest::implausibleRunIsAFailureInTheAssistant()
{
    MainWindow window;
    window.show();
    window.showAssistant(true);
    AssistantDock* dock = window.assistant();
    auto* failure = child<QLabel>(dock, "failureLabel");
    auto* flow = child<QLineEdit>(window.form(), "Textf");
    const auto everyRowFailed = [dock] {
        const design::SizingTable& table = dock->sizingModel()->table();
        return table.recommended == -1 && !table.rows.empty() &&
            std::all_of(table.rows.begin(), table.rows.end(),
                [](const design::SizingRow& row) { return row.status == design::SizeStatus::Failed; });
    };

    clearAndType(flow, "-1000");
    QCoreApplication::processEvents();
    QVERIFY(!child<QLineEdit>(window.form(), "txtr")->text().isEmpty());
    QVERIFY(failure->isVisible());
    QVERIFY2(
        failure->text().contains(QStringLiteral("“管道流量（Kg/H）”为负值")), qPrintable(failure->text()));
    QVERIFY(everyRowFailed());
    QVERIFY(!dock->details());

    clearAndType(flow, "1000");
    QCoreApplication::processEvents();
    QVERIFY(!failure->isVisible());
    QVERIFY(dock->sizingModel()->table().recommended >= 0);

    // A flow derived from a load with the supply below the return.
    clearAndType(flow, "");
    clearAndType(child<QLineEdit>(window.form(), "Textload1"), "100");
    clearAndType(child<QLineEdit>(window.form(), "Textt1"), "60");
    QCoreApplication::processEvents();
    QVERIFY(flow->text().startsWith(QLatin1Char('-')));
    QVERIFY(failure->isVisible());
    QVERIFY2(
        failure->text().contains(QStringLiteral("“供水温度”不高于“回水温度”")), qPrintable(failure->text()));
    QVERIFY(everyRowFailed());

    clearAndType(child<QLineEdit>(window.form(), "Textt1"), "95");
    QCoreApplication::processEvents();
    QVERIFY(!failure->isVisible());
    QVERIFY(dock->sizingModel()->table().recommended >= 0);
}

// The window sized by the user, with the form in its corner and the docks taking
// the rest, comes back as it was closed.
void MainWindowTest::sizeAndDocksAreRemembered()
{
    const QSize size(1300, 760);
    {
        MainWindow window;
        window.show();
        window.showSheet(true);
        window.showAssistant(true);
        window.resize(size);
        // The docks are placed once the window has its size, then laid out.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(window.size(), size);
        // The form keeps its size in the top left corner; the assistant takes the
        // width beside it, the sheet the whole width below.
        QCOMPARE(window.form()->size(), window.form()->minimumSize());
        QCOMPARE(window.form()->mapTo(&window, QPoint(0, 0)), QPoint(0, window.menuBar()->height()));
        QCOMPARE(window.assistant()->geometry().left(),
            window.form()->width() + window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent));
        QCOMPARE(window.sheetDock()->width(), window.width());
        QVERIFY(window.sheetDock()->geometry().top() >= window.form()->height() + window.menuBar()->height());
        window.close();
    }
    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), size);
    QVERIFY(window.sheetDock() && window.sheetDock()->isVisible());
    QVERIFY(window.assistant() && window.assistant()->isVisible());
    QCOMPARE(window.dockWidgetArea(window.sheetDock()), Qt::BottomDockWidgetArea);
    QCOMPARE(window.dockWidgetArea(window.assistant()), Qt::RightDockWidgetArea);
    QCOMPARE(window.sheetDock()->width(), window.width());

    // Both docks closed: the window is the form and the menu bar again.
    window.showSheet(false);
    window.showAssistant(false);
    QCoreApplication::processEvents();
    QCOMPARE(
        window.size(), QSize(window.form()->width(), window.form()->height() + window.menuBar()->height()));
}

void MainWindowTest::recommendedSizeIsScrolledIntoView_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("size");
    QTest::newRow("large-flow-far-down") << "100000"
                                         << "DN200";
    QTest::newRow("small-flow-at-the-top") << "300"
                                           << "DN20";
}

// Typing a flow brings the recommended row into view; the keyboard stays in the form.
void MainWindowTest::recommendedSizeIsScrolledIntoView()
{
    QFETCH(QString, flow);
    QFETCH(QString, size);
    MainWindow window;
    window.show();
    window.showAssistant(true);
    // Room for a few rows of the table only.
    QTableView* view = window.assistant()->sizingView();
    view->setFixedHeight(
        view->horizontalHeader()->height() + 5 * view->verticalHeader()->defaultSectionSize());
    auto* field = child<QLineEdit>(window.form(), "Textf");
    field->setFocus();
    // Start far from the row: the other end of the table.
    clearAndType(field, flow == "300" ? "100000" : "300");
    QCoreApplication::processEvents();
    clearAndType(field, flow);
    QCoreApplication::processEvents();

    const int row = window.assistant()->sizingModel()->table().recommended;
    QVERIFY(row >= 0);
    QCOMPARE(view->model()->index(row, 0).data().toString().left(size.size()), size);
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QVERIFY2(view->viewport()->rect().contains(cell), qPrintable(size));
    QCOMPARE(QApplication::focusWidget(), field);
}

void MainWindowTest::densityAtTheMeanTemperatureIsTypedIn()
{
    MainWindow window;
    window.show();
    window.showAssistant(true);
    Form1* form = window.form();
    clearAndType(child<QLineEdit>(form, "Textf"), "1000");
    QCoreApplication::processEvents();
    auto* density = child<QLineEdit>(form, "Textr");
    WriteCounter writes(child<QLineEdit>(form, "txtr"));
    QTest::mouseClick(child<QPushButton>(window.assistant(), "useDensityButton"), Qt::LeftButton);
    // (95 + 70) / 2 = 82.5 degrees C.
    QCOMPARE(density->text(), QStringLiteral("970.317"));
    QCOMPARE(writes.writes().size(), 1);
    // As typed: the field's own undo takes it back.
    QTest::keyClick(density, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(density->text(), QStringLiteral("983.25"));
}

void MainWindowTest::customProfileIsEditedAndRemembered()
{
    {
        MainWindow window;
        window.show();
        window.showAssistant(true);
        clearAndType(child<QLineEdit>(window.form(), "Textf"), "1000");
        AssistantDock* dock = window.assistant();
        dock->setProfileId(AssistantDock::kCustomProfileId);
        QVERIFY(child<QGroupBox>(dock, "customBox")->isVisible());
        auto spins = child<QGroupBox>(dock, "customBox")->findChildren<QDoubleSpinBox*>();
        QCOMPARE(spins.size(), 4);
        spins[2]->setValue(600); // maximum specific loss: DN20's 572.49 Pa/m passes
        QCOMPARE(
            QString::fromStdString(
                dock->sizingModel()->table().rows[std::size_t(dock->sizingModel()->table().recommended)].dn),
            "DN20");
        window.close();
    }
    MainWindow window;
    window.show();
    QVERIFY(window.assistant());
    QCOMPARE(window.assistant()->profileId(), QString::fromLatin1(AssistantDock::kCustomProfileId));
    QCOMPARE(window.assistant()->customProfile().maxSpecificLoss, 600);
}

void MainWindowTest::helpListsTheProfilesWithTheirSources()
{
    const QString html = HelpDialog::pageHtml();
    for (const auto& p : design::builtinProfiles()) {
        QVERIFY2(html.contains(QString::fromStdString(p.nameZh)), p.id.c_str());
        for (const auto& s : p.sources)
            QVERIFY2(html.contains(QString::fromStdString(s.source).toHtmlEscaped()), s.source.c_str());
    }
    QVERIFY(html.contains(QStringLiteral("IAPWS-IF97")));
    QVERIFY(!html.contains(QStringLiteral("<!--PROFILES-->")));

    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.form()->findChild<QLineEdit*>("Textload1"), Qt::Key_F1);
    auto* dialog = window.findChild<HelpDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(child<QTextBrowser>(dialog, "helpBrowser")->toPlainText().contains(QStringLiteral("比摩阻")));
}

// Every shortcut of the window is in the manual's table, as the manual writes keys;
// and the manual says what the coefficient multiplies.
void MainWindowTest::helpCoversEveryShortcut()
{
    QTextDocument document;
    document.setHtml(HelpDialog::pageHtml());
    const QString text = document.toPlainText();
    const qsizetype table = text.indexOf(QStringLiteral("快捷键\n"));
    QVERIFY(table >= 0);
    const QString shortcuts = text.mid(table);

    MainWindow window;
    window.showSheet(true);
    window.showAssistant(true);
    QStringList missing;
    int count = 0;
    for (QAction* action : window.findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            QString written = key.toString(QKeySequence::PortableText);
            written.replace(QStringLiteral("Return"), QStringLiteral("Enter"))
                .replace(QStringLiteral("Del"), QStringLiteral("Delete"))
                .replace(QStringLiteral("Up"), QStringLiteral("↑"))
                .replace(QStringLiteral("Down"), QStringLiteral("↓"));
            ++count;
            if (!shortcuts.contains(written))
                missing << action->objectName() + QLatin1Char(' ') + written;
        }
    }
    QVERIFY(count >= 15);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

    QVERIFY(text.contains(QStringLiteral("P = L × R × 系数")));
    QVERIFY(text.contains(QStringLiteral("不是各管件局部阻力系数 ζ 之和")));
}

void MainWindowTest::exitButtonClosesTheWindow()
{
    MainWindow window;
    window.show();
    QTest::mouseClick(child<QPushButton>(window.form(), "Command2"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // The form itself was never hidden: a window shown again shows it.
    QVERIFY(!window.form()->isHidden());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
