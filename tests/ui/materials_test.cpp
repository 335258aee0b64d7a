// Pipe materials in the window: the assistant's 管材 choice, its sizing table and
// roughness, and the sheet's 管材 column.

#include "calc/pipe_hydraulics.h"
#include "design/pipe_series.h"
#include "tests/ui/typing.h"
#include "ui/assistant/assistant_dock.h"
#include "ui/assistant/sizing_model.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/prompt.h"
#include "ui/sheet/recovery_files.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_editor.h"
#include "ui/sheet/sheet_model.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

using typing::child;
using typing::clearAndType;
using typing::WriteCounter;

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// Chooses a series in the assistant's 管材 box with the keyboard, as a user would.
void chooseMaterial(AssistantDock* dock, const char* id)
{
    auto* box = child<QComboBox>(dock, "materialBox");
    const int target = box->findData(QString::fromLatin1(id));
    QVERIFY(target >= 0);
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentData().toString(), QString::fromLatin1(id));
}

QStringList labels(const SizingModel* model)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, SizingModel::NominalSize).data().toString();
    return out;
}

} // namespace

class MaterialsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tableListsTheChosenSeries_data();
    void tableListsTheChosenSeries();
    void activatingASizeTypesItsDiameter();
    void roughnessNoteAndButton();
    void choiceIsRemembered();
    void sheetRowsTakeAndChangeTheMaterial();
    void helpListsTheMaterialsWithTheirSources();

private:
    QTemporaryDir m_dir;
};

void MaterialsTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    appearance::mapFontFamilies();
    // The recovery files and the settings of this run only, never the user's nor
    // another run's: test mode keeps them under the home folder's .qttest, and the
    // home folder is this run's own.
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.filePath("home").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(recovery_files::directory().startsWith(m_dir.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
}

void MaterialsTest::init()
{
    prompt::clearAnswers();
    QDir(recovery_files::directory()).removeRecursively();
    QDir(m_dir.filePath("config")).removeRecursively();
}

void MaterialsTest::tableListsTheChosenSeries_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("recommended");
    // The form's list by default, so nothing changes for anyone who never chooses.
    QTest::newRow("steel-form-by-default") << QString() << "DN32";
    QTest::newRow("ppr-s3.2") << "ppr-s3.2"
                              << "dn40×5.5";
    QTest::newRow("pex-s5") << "pex-s5"
                            << "dn40×3.7";
    QTest::newRow("copper") << "copper"
                            << "35×1.5";
}

void MaterialsTest::tableListsTheChosenSeries()
{
    QFETCH(QString, material);
    QFETCH(QString, recommended);
    MainWindow window;
    window.show();
    window.showAssistant(true);
    clearAndType(child<QLineEdit>(window.form(), "Textf"), "1000");
    AssistantDock* dock = window.assistant();
    QCOMPARE(dock->materialId(), QStringLiteral("steel-form"));
    if (!material.isEmpty())
        chooseMaterial(dock, material.toLatin1().constData());
    QCoreApplication::processEvents();

    const design::PipeSeries* series =
        design::findSeries(design::builtinSeries(), dock->materialId().toStdString());
    QVERIFY(series);
    // The form's .01575 is a size of the steel list only: elsewhere it is the typed row on top.
    QStringList expected = material.isEmpty() ? QStringList() : QStringList{QStringLiteral("输入值")};
    for (const design::SeriesSize& size : series->sizes)
        expected << QString::fromStdString(size.label);
    QCOMPARE(labels(dock->sizingModel()), expected);
    const int row = dock->sizingModel()->table().recommended;
    QVERIFY(row >= 0);
    QCOMPARE(dock->sizingModel()->index(row, SizingModel::NominalSize).data().toString(), recommended);
    QCOMPARE(dock->sizingModel()
                 ->index(row, SizingModel::NominalSize)
                 .data(Qt::BackgroundRole)
                 .value<QBrush>()
                 .color(),
        SizingModel::recommendedBackground());
}

// A size of another series is not in the form's list: its inner diameter is typed
// into the diameter box, once, and the form calculates it as typed.
void MaterialsTest::activatingASizeTypesItsDiameter()
{
    MainWindow window;
    window.show();
    window.showAssistant(true);
    Form1* form = window.form();
    clearAndType(child<QLineEdit>(form, "Textf"), "1000");
    AssistantDock* dock = window.assistant();
    chooseMaterial(dock, "ppr-s3.2");
    QCoreApplication::processEvents();
    const int row = dock->sizingModel()->table().recommended;

    auto* comD = child<QComboBox>(form, "ComD");
    QSignalSpy chosen(comD, &QComboBox::activated);
    WriteCounter writes(child<QLineEdit>(form, "txtr"));
    QTableView* view = dock->sizingView();
    view->setCurrentIndex(view->model()->index(row, SizingModel::Status));
    QTest::keyClick(view, Qt::Key_Enter);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(comD->currentText(), QStringLiteral("0.029"));
    const std::string line = calc::pipeResultLine({"1000", "0.029", "983.25", "0.0002", "0", "1.5", kDouble});
    QCOMPARE(writes.writes(), QStringList({QString::fromStdString(line)}));
    // The table follows: the typed diameter is that size, now the current row, with no typed row on top.
    QCoreApplication::processEvents();
    QCOMPARE(labels(dock->sizingModel()).first(), QStringLiteral("dn20×2.8"));
    QVERIFY(dock->sizingModel()->table().rows[std::size_t(row - 1)].current);
    // As typed: the box's own undo takes it back.
    QTest::keyClick(comD->lineEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(comD->currentText(), QStringLiteral(".01575"));
}

void MaterialsTest::roughnessNoteAndButton()
{
    MainWindow window;
    window.show();
    window.showAssistant(true);
    Form1* form = window.form();
    clearAndType(child<QLineEdit>(form, "Textf"), "1000");
    clearAndType(child<QComboBox>(form, "ComD"), "0.029");
    AssistantDock* dock = window.assistant();
    auto* note = child<QLabel>(dock, "roughnessNote");
    auto* button = child<QPushButton>(dock, "useRoughnessButton");
    QCoreApplication::processEvents();
    // Steel-form's roughness is the form's initial one: nothing to say.
    QCOMPARE(note->text(), QString());
    QVERIFY(!button->isEnabled());

    chooseMaterial(dock, "ppr-s3.2");
    QCoreApplication::processEvents();
    const calc::PipeResult own =
        calc::pipeHydraulics({"1000", "0.029", "983.25", "7E-06", "0", "1.5", kDouble});
    QCOMPARE(note->text(),
        QStringLiteral("粗糙度不是管材的 7E-06 m，按管材：比摩阻 %1 Pa/m，压降 %2 kPa")
            .arg(QString::number(own.specificLoss, 'f', 2), QString::number(own.runLoss, 'f', 2)));
    QVERIFY(button->isEnabled());

    auto* roughness = child<QLineEdit>(form, "textk");
    WriteCounter writes(child<QLineEdit>(form, "txtr"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(roughness->text(), QStringLiteral("7E-06"));
    QCOMPARE(writes.writes(), QStringList({QString::fromStdString(own.line)}));
    QCoreApplication::processEvents();
    QCOMPARE(note->text(), QString());
    QVERIFY(!button->isEnabled());
    // The same value written otherwise is the material's too.
    clearAndType(roughness, "0.000007");
    QCoreApplication::processEvents();
    QCOMPARE(note->text(), QString());
    // As typed: the field's own undo takes the button's write back.
    QTest::keyClick(roughness, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(roughness, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(roughness, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(roughness->text(), QStringLiteral("0.0002"));
}

void MaterialsTest::choiceIsRemembered()
{
    {
        MainWindow window;
        window.show();
        window.showAssistant(true);
        chooseMaterial(window.assistant(), "pex-s5");
        QVERIFY(window.close());
    }
    {
        MainWindow window;
        window.show();
        QVERIFY(window.assistant());
        QCOMPARE(window.assistant()->materialId(), QStringLiteral("pex-s5"));
        QVERIFY(window.close());
    }
    // An id this version does not know chooses steel-form.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "pipecalc", "pipecalc")
        .setValue("assistant/material", "pvc-u");
    MainWindow window;
    window.show();
    QCOMPARE(window.assistant()->materialId(), QStringLiteral("steel-form"));
}

void MaterialsTest::sheetRowsTakeAndChangeTheMaterial()
{
    MainWindow window;
    window.show();
    window.showAssistant(true);
    Form1* form = window.form();
    clearAndType(child<QLineEdit>(form, "Textf"), "1000");
    clearAndType(child<QComboBox>(form, "ComD"), "0.029");
    SheetEditor* editor = window.sheetEditor();
    const sheet::Sheet& sheet = editor->model()->sheet();

    editor->action("sheetAddAction")->trigger();
    chooseMaterial(window.assistant(), "ppr-s3.2");
    editor->action("sheetAddAction")->trigger();
    QCOMPARE(sheet.size(), std::size_t(2));
    QCOMPARE(sheet.row(0).material, std::string("steel-form"));
    QCOMPARE(sheet.row(1).material, std::string("ppr-s3.2"));
    QCOMPARE(sheet.row(1).outcome.nominalSize, std::string("dn40×5.5"));
    QSortFilterProxyModel* proxy = window.sheetDock()->proxy();
    QCOMPARE(proxy->index(1, SheetModel::Material).data().toString(), QStringLiteral("PP-R 管 S3.2"));
    QCOMPARE(proxy->index(1, SheetModel::NominalSize).data().toString(), QStringLiteral("dn40×5.5"));
    QCOMPARE(proxy->index(0, SheetModel::NominalSize).data().toString(), QString());

    // The first row is changed to PP-R S3.2 with the list in the table.
    QTableView* view = window.sheetDock()->findChild<QTableView*>("sheetView");
    const QModelIndex cell = proxy->index(0, SheetModel::Material);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* box = view->findChild<QComboBox*>("materialEditor");
    QVERIFY(box);
    QCOMPARE(box->currentData().toString(), QStringLiteral("steel-form"));
    const int target = box->findData(QStringLiteral("ppr-s3.2"));
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    // Stepping through the list changes nothing yet; Enter is the choice.
    QCOMPARE(sheet.row(0).material, std::string("steel-form"));
    QTest::keyClick(box, Qt::Key_Enter);
    // The view commits the editor's data after the key event.
    QCoreApplication::processEvents();
    QCOMPARE(sheet.row(0).material, std::string("ppr-s3.2"));
    QCOMPARE(sheet.row(0).outcome.nominalSize, std::string("dn40×5.5"));
    QCOMPARE(editor->undoStack()->undoText(), QStringLiteral("修改第 1 行的管材"));

    // One edit, undone like any other.
    editor->undoStack()->undo();
    QCOMPARE(sheet.row(0).material, std::string("steel-form"));
    QCOMPARE(sheet.row(0).outcome.nominalSize, std::string(""));
    editor->undoStack()->redo();
    QCOMPARE(sheet.row(0).material, std::string("ppr-s3.2"));
    // Replacing a row with the form's run keeps its material.
    window.sheetDock()->selectRow(0);
    editor->action("sheetReplaceAction")->trigger();
    QCOMPARE(sheet.row(0).material, std::string("ppr-s3.2"));
    // A row recalled into the form brings its material to the assistant.
    chooseMaterial(window.assistant(), "copper");
    editor->recall(0);
    QCOMPARE(window.assistant()->materialId(), QStringLiteral("ppr-s3.2"));
    prompt::setNextAnswer(QMessageBox::Discard);
    QVERIFY(window.close());
}

void MaterialsTest::helpListsTheMaterialsWithTheirSources()
{
    const QString html = HelpDialog::pageHtml();
    QVERIFY(!html.contains(QStringLiteral("<!--MATERIALS-->")));
    for (const design::PipeSeries& series : design::builtinSeries()) {
        QVERIFY2(html.contains(QString::fromStdString(series.nameZh).toHtmlEscaped()), series.id.c_str());
        QVERIFY2(html.contains(QString::fromStdString(series.standard).toHtmlEscaped()), series.id.c_str());
        QVERIFY2(
            html.contains(QString::fromStdString(series.roughnessSource).toHtmlEscaped()), series.id.c_str());
        QVERIFY2(html.contains(QString::fromStdString(series.sizes.back().label)), series.id.c_str());
    }
    // Values not checked against a standard's own text say so.
    QVERIFY(html.contains(QStringLiteral("常见引用值")));
}

QTEST_MAIN(MaterialsTest)
#include "materials_test.moc"
