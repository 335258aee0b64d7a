#include "design/pipe_series.h"
#include "sheet/sheet.h"
#include "tests/ui/circuit_fixture.h"
#include "ui/circuit/circuit_display.h"
#include "ui/sheet/row_display.h"
#include "ui/sheet/sheet_report.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The calculation report of a long sheet, read back with pdftotext as a checker's
// tools would read it.
class SheetReportTest : public QObject {
    Q_OBJECT

private slots:
    void longSheetPagesReadBack();
    void unwritableFolderIsRefusedInChinese();
    void notesGiveTheSheetsProfile_data();
    void notesGiveTheSheetsProfile();
    void circuitTablesReadBack();
    void flatSheetGivesItsLoopAndPumpHead();
};

namespace {

// 120 runs of every kind: derived and typed flows, listed and typed diameters,
// advice, violations, a run of length 0 and runs that do not calculate.
sheet::Sheet longSheet()
{
    sheet::Sheet s;
    const char* diameters[] = {".02125", ".0275", ".0359", ".041", ".053", ".068", "0.05", "0"};
    for (int i = 0; i < 120; ++i) {
        sheet::Row row;
        row.label = "R" + std::to_string(1000 + i) + " 支管";
        row.inputs.load = std::to_string(10 + 3 * i);
        if (i % 5 == 0)
            row.inputs.flow = std::to_string(500 + 40 * i);
        row.inputs.diameter = diameters[i % 8];
        row.inputs.length = i == 7 ? "0" : std::to_string(3 + i % 17);
        s.appendRow(std::move(row));
    }
    s.setReportInfo({"测试工程", "一号楼供暖", "设计甲", "校对乙", "2026-12-13"});
    return s;
}

QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
        {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

void SheetReportTest::longSheetPagesReadBack()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
        "pdftotext missing (scripts/install-deps.sh test installs it)");
    QTemporaryDir dir;
    const sheet::Sheet s = longSheet();
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QCOMPARE(sheet_report::writePdf(s, QStringLiteral("long.pipecalc"), pdf), QString());
    const QString text = pdfText(pdf);
    QVERIFY(!text.isEmpty());
    if (qEnvironmentVariableIsSet("PIPECALC_KEEP_REPORT"))
        QFile::copy(pdf, qEnvironmentVariable("PIPECALC_KEEP_REPORT"));

    QStringList pages = text.split(QLatin1Char('\f'));
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    const QString count = QString::number(pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QString& page = pages[i];
        const QString where = QStringLiteral("page %1").arg(i + 1);
        QVERIFY2(page.contains(QStringLiteral("测试工程")), qPrintable(where));
        QVERIFY2(page.contains(sheet_report::kTitle), qPrintable(where));
        // pdftotext drops the thin spaces around the numbers.
        QVERIFY2(QString(page)
                     .remove(QLatin1Char(' '))
                     .contains(QStringLiteral("第%1页共%2页").arg(i + 1).arg(count)),
            qPrintable(where));
        // The table's heading on every page that holds rows of it.
        if (page.contains(QStringLiteral("支管")))
            QVERIFY2(page.contains(QStringLiteral("局部阻力系数")), qPrintable(where));
    }
    // The title block on the first page only.
    QVERIFY(pages[0].contains(QStringLiteral("设计：设计甲")));
    QVERIFY(pages[0].contains(QStringLiteral("子项：一号楼供暖")));
    QVERIFY(!pages[1].contains(QStringLiteral("设计：设计甲")));

    // Each row once, whole on one line: its label, flow, results and status.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const sheet::Row& row : s.rows()) {
        const QString label = QString::fromStdString(row.label);
        QStringList found;
        for (const QString& line : lines) {
            if (line.contains(label))
                found << line;
        }
        QVERIFY2(found.size() == 1, qPrintable(label + QStringLiteral(": ") + found.join(QLatin1Char('|'))));
        const QString& line = found.front();
        QVERIFY2(line.contains(QStringLiteral(" ") + row_display::flow(row) + QStringLiteral(" ")),
            qPrintable(line));
        QVERIFY2(line.contains(row_display::runLoss(row)), qPrintable(line));
        QVERIFY2(line.contains(row_display::status(row).text.left(4)), qPrintable(line));
        // The series' name whole on the row's line: the statuses leave it the room.
        const design::PipeSeries* series = design::builtinSeriesOrDefault(row.material);
        QVERIFY(series);
        QVERIFY2(line.contains(QString::fromStdString(series->nameZh)), qPrintable(line));
    }
    // The flows derived from a load are shown rounded, never with fifteen digits.
    QVERIFY(!text.contains(QString::fromStdString(s.row(1).outcome.flow)));
    QVERIFY(text.contains(QStringLiteral("计算说明")));
    QVERIFY(text.contains(QStringLiteral("P = L × R × 系数 / 1000")));
    QVERIFY(text.contains(QStringLiteral("2.95×10⁻⁷")));
    QVERIFY(text.contains(QStringLiteral("GB 50736")));
    QVERIFY(text.contains(QStringLiteral("状态说明")));
}

void SheetReportTest::unwritableFolderIsRefusedInChinese()
{
    QTemporaryDir dir;
    const QString reason =
        sheet_report::writePdf(longSheet(), QString(), dir.filePath(QStringLiteral("missing/long.pdf")));
    QVERIFY2(reason.startsWith(QStringLiteral("文件或文件夹不存在（")), qPrintable(reason));
}

// The notes name the profile the sheet is judged by and list its values: a built-in
// one with its sources, the sheet's own custom values, or none to list.
void SheetReportTest::notesGiveTheSheetsProfile_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("withCustom");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    const QString none = QStringLiteral("本计算表的限值标准没有可用的数值");
    QTest::newRow("built-in") << QStringLiteral("indoor") << true
                              << QStringList{QStringLiteral("限值标准：室内供暖"), QStringLiteral("GB50736")}
                              << QStringList{none, QStringLiteral("用户自定义")};
    QTest::newRow("custom with values")
        << QStringLiteral("custom") << true
        << QStringList{QStringLiteral("限值标准：自定义（DN50及以下流速≤1.25m/s，DN65及以上流速≤1.75m/s，"
                                      "比摩阻≤275Pa/m）"),
               QStringLiteral("DN151.25"), QStringLiteral("DN501.25"), QStringLiteral("DN651.75"),
               QStringLiteral("最大比摩阻：275Pa/m"), QStringLiteral("经济比摩阻：45～—Pa/m"),
               QStringLiteral("依据（各限值）：用户自定义")}
        << QStringList{none, QStringLiteral("GB50736")};
    QTest::newRow("custom without values") << QStringLiteral("custom") << false << QStringList{none}
                                           << QStringList{QStringLiteral("用户自定义")};
    QTest::newRow("unknown") << QStringLiteral("next-version") << false
                             << QStringList{QStringLiteral("未知（next-version）"), none} << QStringList{};
}

void SheetReportTest::notesGiveTheSheetsProfile()
{
    QFETCH(QString, profile);
    QFETCH(bool, withCustom);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    sheet::Sheet s;
    sheet::Row row;
    row.inputs.load = "100";
    row.inputs.diameter = ".068";
    row.inputs.length = "20";
    s.appendRow(std::move(row));
    if (withCustom)
        s.setCustomLimits(sheet::CustomLimits{1.25, 1.75, 275, 45});
    s.setProfileId(profile.toStdString());
    s.setReportInfo({"测试工程", "", "", "", "2026-12-13"});

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("profile.pdf"));
    QCOMPARE(sheet_report::writePdf(s, QStringLiteral("profile.pipecalc"), pdf), QString());
    // pdftotext spaces Chinese and figures as it likes: compare without spaces.
    const QString text = pdfText(pdf).remove(QLatin1Char(' '));
    QVERIFY(text.contains(QStringLiteral("计算说明")));
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\n") + text));
    for (const QString& part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part));
}

// A tree's report: after the runs, the drawing, each loop, each branch and the pump
// head with its working, every figure as the 环路 view shows it.
void SheetReportTest::circuitTablesReadBack()
{
    sheet::Sheet s = circuit_fixture::smallTree();
    s.setCircuitSettings({12.5, 15});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tree.pdf"));
    QCOMPARE(sheet_report::writePdf(s, QStringLiteral("tree.pipecalc"), pdf), QString());
    if (qEnvironmentVariableIsSet("PIPECALC_KEEP_REPORT"))
        QFile::copy(pdf, qEnvironmentVariable("PIPECALC_KEEP_REPORT"));
    const QString text = pdfText(pdf);
    QVERIFY(!text.isEmpty());
    // pdftotext spaces Chinese and figures as it likes: compare line by line without spaces.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.remove(QLatin1Char(' '));
    const QString flat = lines.join(QLatin1Char('\n'));
    for (const char* part : {"环路计算", "系统图", "图例：", "并联环路平衡（不平衡率限值15.0%）", "水泵扬程"})
        QVERIFY2(flat.contains(QString::fromUtf8(part)), part);
    const sheet::Circuit& c = s.circuit();
    // Each loop on one line: its path, loss and what is left over.
    for (const sheet::Loop& loop : c.loops) {
        const QString path = circuit_display::pathText(s, loop).remove(QLatin1Char(' '));
        const QStringList found = lines.filter(path);
        QVERIFY2(found.size() == 1, qPrintable(path));
        QVERIFY2(found.front().contains(
                     circuit_display::kpa(loop.lossKpa) + circuit_display::kpa(loop.leftOverKpa)),
            qPrintable(found.front()));
        QCOMPARE(found.front().contains(QStringLiteral("最不利")), loop.critical);
    }
    // Each branch on one line: where, which, its loss, imbalance and status.
    for (const sheet::Branching& at : c.branchings) {
        for (const sheet::Branch& b : at.branches) {
            const QString row = circuit_display::branchingName(s, at) +
                circuit_display::sectionName(s, b.first) + circuit_display::kpa(b.lossKpa) +
                circuit_display::percent(b.imbalance) + circuit_display::branchStatus(c, b) +
                (b.balanced ? QString() : circuit_display::kpa(b.takeUpKpa)) + circuit_display::kv(b.kv);
            QVERIFY2(lines.contains(row), qPrintable(row + QStringLiteral("\n") + flat));
        }
    }
    QVERIFY(flat.contains(circuit_display::pumpHeadWorking(s).remove(QLatin1Char(' '))));
    // The runs table names each row's upstream section; the totals are the circuit's.
    QVERIFY(flat.contains(QStringLiteral("上游管段")));
    QVERIFY(flat.contains(
        QStringLiteral("最不利环路压力损失%1kPa").arg(circuit_display::kpa(c.criticalLossKpa))));
    QVERIFY(!flat.contains(QStringLiteral("总压力损失")));
}

void SheetReportTest::flatSheetGivesItsLoopAndPumpHead()
{
    sheet::Sheet s = circuit_fixture::smallTree();
    for (std::size_t i = 0; i < s.size(); ++i)
        s.setUpstream(i, "");
    QVERIFY(!s.circuit().tree);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("flat.pdf"));
    QCOMPARE(sheet_report::writePdf(s, QStringLiteral("flat.pipecalc"), pdf), QString());
    const QString flat = pdfText(pdf).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    QVERIFY2(flat.contains(QStringLiteral("串联为一个环路")), qPrintable(flat));
    QVERIFY(flat.contains(circuit_display::pumpHeadWorking(s).remove(QLatin1Char(' '))));
    QVERIFY(flat.contains(QStringLiteral("总压力损失")));
    QVERIFY(!flat.contains(QStringLiteral("系统图")));
}

QTEST_MAIN(SheetReportTest)
#include "sheet_report_test.moc"
