#include "design/sizing.h"
#include "tests/ui/typing.h"
#include "ui/assistant/assistant_dock.h"
#include "ui/assistant/sizing_model.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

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
    void unreadableSettingsAreIgnored_data();
    void unreadableSettingsAreIgnored();
    void sizingRowsAreTheLinesAfterChoosing_data();
    void sizingRowsAreTheLinesAfterChoosing();
    void activatingARowChoosesItOnce_data();
    void activatingARowChoosesItOnce();
    void failureSaysWhyAndGreysTheFigures();
    void densityAtTheMeanTemperatureIsTypedIn();
    void customProfileIsEditedAndRemembered();
    void helpListsTheProfilesWithTheirSources();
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
    QCOMPARE(window.centralWidget(), window.form());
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
    // The flow field starts with a single blank: nothing to calculate yet.
    QVERIFY(failure->isVisible());
    QVERIFY(failure->text().contains(QStringLiteral("管道流量")));
    QVERIFY(!pipeBox->isEnabled());
    QVERIFY(!waterBox->isEnabled());

    clearAndType(child<QLineEdit>(window.form(), "Textf"), "1000");
    QCoreApplication::processEvents();
    QVERIFY(!failure->isVisible());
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
    QVERIFY(!pipeBox->isEnabled());
    // The figures of the last calculation stay, greyed.
    QVERIFY(!child<QLabel>(dock, "failureLabel")->text().isEmpty());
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
