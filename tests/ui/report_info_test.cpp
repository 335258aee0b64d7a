#include "sheet/sheet_file.h"
#include "ui/main_window.h"
#include "ui/sheet/report_info_dialog.h"
#include "ui/sheet/sheet_editor.h"
#include "ui/sheet/sheet_model.h"

#include "typing.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// 计算书信息 in the window: typed and kept as an edit of the sheet, or left as it was
// when the dialog is closed any other way than with 确定.
class ReportInfoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void answersOfTheDialog_data();
    void answersOfTheDialog();
    void titleBlockIsAskedBeforeTheFirstReport();

private:
    QTemporaryDir m_dir;
};

namespace {

// What the user does with the dialog once it is open.
using Answer = std::function<void(ReportInfoDialog*)>;

void answerWhenShown(const Answer& answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<ReportInfoDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(dialog);
    });
}

void typeInto(ReportInfoDialog* dialog, const char* field, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
    QVERIFY(edit);
    edit->selectAll();
    typing::typeText(edit, text);
}

} // namespace

Q_DECLARE_METATYPE(Answer)

void ReportInfoTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
}

void ReportInfoTest::answersOfTheDialog_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("kept");
    const Answer type = [](ReportInfoDialog* d) {
        typeInto(d, "projectEdit", QStringLiteral("住宅楼"));
        typeInto(d, "checkerEdit", QStringLiteral("李工"));
    };
    QTest::newRow("ok-keeps-what-was-typed") << Answer([type](ReportInfoDialog* d) {
        type(d);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }) << true;
    QTest::newRow("return-keeps-what-was-typed") << Answer([type](ReportInfoDialog* d) {
        type(d);
        QTest::keyClick(d->findChild<QLineEdit*>("checkerEdit"), Qt::Key_Return);
    }) << true;
    QTest::newRow("escape-changes-nothing") << Answer([type](ReportInfoDialog* d) {
        type(d);
        QTest::keyClick(d, Qt::Key_Escape);
    }) << false;
    QTest::newRow("window-button-changes-nothing") << Answer([type](ReportInfoDialog* d) {
        type(d);
        d->close();
    }) << false;
    QTest::newRow("cancel-changes-nothing") << Answer([type](ReportInfoDialog* d) {
        type(d);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }) << false;
}

void ReportInfoTest::answersOfTheDialog()
{
    QFETCH(Answer, answer);
    QFETCH(bool, kept);
    MainWindow window;
    window.show();
    SheetEditor* editor = window.sheetEditor();
    QVERIFY(!editor->isModified());

    answerWhenShown(answer);
    QCOMPARE(editor->editReportInfo(), kept);
    const sheet::ReportInfo& info = editor->model()->sheet().reportInfo();
    if (!kept) {
        QVERIFY(info.empty());
        QVERIFY(!editor->isModified());
        return;
    }
    // An empty date is offered as today's.
    const sheet::ReportInfo typed{
        "住宅楼", "", "", "李工", QDate::currentDate().toString(Qt::ISODate).toStdString()};
    QCOMPARE(info, typed);
    QVERIFY(editor->isModified());
    // Saved with the sheet and read back.
    const QString path = m_dir.filePath(QStringLiteral("info.pipecalc"));
    QVERIFY(editor->saveTo(path));
    const sheet::ReadResult read = sheet::readSheetFile(path.toStdString());
    QVERIFY(read);
    QCOMPARE(read.sheet().reportInfo(), typed);
    // An edit like any other: undone.
    editor->action("sheetUndoAction")->trigger();
    QVERIFY(editor->model()->sheet().reportInfo().empty());
}

// The PDF report of a sheet without a title block asks for it first; cancelling it
// cancels the report. A sheet with one goes straight to the file dialog.
void ReportInfoTest::titleBlockIsAskedBeforeTheFirstReport()
{
    MainWindow window;
    window.show();
    SheetEditor* editor = window.sheetEditor();
    QAction* pdf = editor->action("exportPdfAction");
    QVERIFY(pdf);

    // Every box that opens is named and cancelled, as Esc would.
    QStringList opened;
    QTimer closer;
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened << QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    closer.start();
    pdf->trigger();
    QCOMPARE(opened, QStringList{"ReportInfoDialog"});
    QVERIFY(editor->model()->sheet().reportInfo().empty());

    opened.clear();
    editor->setReportInfo({"住宅楼", "", "", "", "2026-12-13"});
    pdf->trigger();
    QCOMPARE(opened, QStringList{"QFileDialog"});
    closer.stop();
}

QTEST_MAIN(ReportInfoTest)
#include "report_info_test.moc"
