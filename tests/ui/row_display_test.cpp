/*
 * Builds a sheet::Row from form-style inputs, computes its outcome with the default profile, and
 * checks what row_display shows of it. Each data row gives the inputs and the expected flow text,
 * status text and status kind. The velocity, specific loss and run loss must carry exactly two
 * decimals and equal the outcome's shown values as numbers. A null expected status means the row
 * does not calculate, so the outcome's own reason is expected instead.
 */
#include "sheet/sheet.h"
#include "ui/sheet/row_display.h"

#include <QTest>

#include <utility>

// What the sheet's window and its report show of a row: the inputs of each case
// are those of the form, the expected texts what a checker reads.
class RowDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void figuresAndStatus_data();
    void figuresAndStatus();
};

namespace {

// The inputs as typed in the form. An empty flow is left blank, so it is derived from the load.
struct Inputs {
    const char* load;
    const char* flow;
    const char* diameter;
    const char* length;
};

} // namespace

// Lets the data rows hold Inputs through QTest::addColumn.
Q_DECLARE_METATYPE(Inputs)

void RowDisplayTest::figuresAndStatus_data()
{
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("status");
    // The kind is carried as an int and compared with int(shown.kind).
    QTest::addColumn<int>("kind");
    const int none = int(row_display::StatusKind::None), advice = int(row_display::StatusKind::Advice),
              violation = int(row_display::StatusKind::Violation);
    // 60 kW between 95 and 70 ℃: 2066.98564593301 kg/h.
    QTest::newRow("derived-flow-rounded-within") << Inputs{"60", "", "0.041", "30"} << "2066.99"
                                                 << "符合" << none;
    QTest::newRow("typed-flow-as-typed-small-loss-is-advice") << Inputs{"", "1000", "0.068", "100"} << "1000"
                                                              << "比摩阻偏小（建议）" << advice;
    QTest::newRow("over-the-limit-is-a-violation") << Inputs{"", "1000", "0.01575", "10"} << "1000"
                                                   << "流速超限" << violation;
    QTest::newRow("length-zero-is-marked") << Inputs{"60", "", "0.041", "0"} << "2066.99"
                                           << "符合；管长为 0（建议核对）" << advice;
    QTest::newRow("length-zero-beside-another-advice")
        << Inputs{"", "1000", "0.068", "0"} << "1000"
        << "比摩阻偏小（建议）；管长为 0（建议核对）" << advice;
    // A zero diameter gives no result: every figure is empty, and the status is the outcome's
    // failure reason, shown as a violation.
    QTest::newRow("no-result-no-figures")
        << Inputs{"60", "", "0", "30"} << "2066.99" << QString() << violation;
}

void RowDisplayTest::figuresAndStatus()
{
    QFETCH(Inputs, inputs);
    QFETCH(QString, flow);
    QFETCH(QString, status);
    QFETCH(int, kind);

    sheet::Row row;
    row.inputs.load = inputs.load;
    row.inputs.flow = inputs.flow;
    row.inputs.diameter = inputs.diameter;
    row.inputs.length = inputs.length;
    row.outcome = sheet::calculateRow(row.inputs, sheet::kDefaultProfileId);

    QCOMPARE(row_display::flow(row), flow);
    // Each figure with exactly two decimals, the value the form's result line shows
    // (which drops trailing zeros: "R=1.4Pa/M" is "1.40").
    const std::pair<QString, std::string> figures[] = {
        {row_display::velocity(row), row.outcome.shown.velocity},
        {row_display::specificLoss(row), row.outcome.shown.specificLoss},
        {row_display::runLoss(row), row.outcome.shown.runLoss}};
    for (const auto& [fixed, line] : figures) {
        if (!row.outcome.calculates()) {
            QVERIFY(fixed.isEmpty());
            continue;
        }
        // "2.35" has size 4 with its point at index 1, and 4 − 1 = 3, so exactly two digits follow
        // the point.
        QCOMPARE(fixed.size() - fixed.indexOf(QLatin1Char('.')), 3);
        // The values are compared as numbers, so "1.40" matches the result line's "1.4".
        QCOMPARE(fixed.toDouble(), QString::fromStdString(line).toDouble());
    }
    const row_display::Status shown = row_display::status(row);
    if (status.isNull())
        QCOMPARE(shown.text, QString::fromStdString(row.outcome.statusZh)); // the reason it fails
    else
        QCOMPARE(shown.text, status);
    QCOMPARE(int(shown.kind), kind);
    // Only the None kind has no colour; advice and violation both get a valid one.
    QCOMPARE(row_display::statusColour(shown.kind).isValid(), kind != int(row_display::StatusKind::None));
}

QTEST_GUILESS_MAIN(RowDisplayTest)
#include "row_display_test.moc"
