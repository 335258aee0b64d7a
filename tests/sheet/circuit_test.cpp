#include "sheet/circuit.h"
#include "sheet/sheet.h"
#include "tests/sheet/sample_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using sheet::LeftOutReason;

// A section of a circuit: water at 95/70 as a new row has it, steel, double run.
sheet::Row section(std::string label, std::string upstream, std::string flow, std::string diameter,
    std::string length, std::string terminalDrop = "")
{
    sheet::Row row;
    row.label = std::move(label);
    row.upstream = std::move(upstream);
    row.inputs.flow = std::move(flow);
    row.inputs.diameter = std::move(diameter);
    row.inputs.length = std::move(length);
    row.terminalDrop = std::move(terminalDrop);
    return row;
}

std::vector<std::string> labels(const sheet::Sheet& s, const std::vector<std::size_t>& rows)
{
    std::vector<std::string> out;
    for (const std::size_t i : rows)
        out.push_back(s.row(i).label);
    return out;
}

double runLoss(const sheet::Sheet& s, std::size_t i) { return s.row(i).outcome.result->runLoss; }

// The sample riser (sheet_test::riserSheet), worked by hand (indoor profile: 15 % at most).
//
//   source ── S1 ── R1 ──┬── R2 ──┬── R3 ── F3   (10 kPa)
//                        │        └── F2         (10 kPa)
//                        └── F1                  (10 kPa)
//
// Every floor branch carries 500 kg/h through 5 m of DN20 to a radiator of 10 kPa with
// its valve; the other flows are left blank, so each is the sum downstream:
//   R3 = F3 = 500, R2 = F2 + R3 = 1000, R1 = F1 + R2 = 1500, S1 = R1 = 1500 kg/h.
// Run losses as the library gives them with those flows (double run, zeta 1.5):
//   S1 DN40 20 m 2.44581    R1 DN40 3 m 0.36687    R2 DN25 3 m 1.43622
//   R3 DN20 3 m 1.32112     F1, F2, F3 DN20 5 m 2.20187 kPa
// Loops (run losses along them plus the radiator):
//   F1: 2.44581 + 0.36687 + 2.20187 + 10                     = 15.01455
//   F2: 2.44581 + 0.36687 + 1.43622 + 2.20187 + 10           = 16.45077
//   F3: 2.44581 + 0.36687 + 1.43622 + 1.32112 + 2.20187 + 10 = 17.77189  most unfavourable
// Left over: F1 17.77189 - 15.01455 = 2.75734, F2 1.32112 kPa; a terminal valve at
// 500 kg/h of 983.25 kg/m3 (0.508518 m3/h) takes it up with
//   Kv = 0.508518 / sqrt(0.0275734 bar) = 3.06239, F2: 0.508518 / sqrt(0.0132112) = 4.42420.
// Branchings, the common part upstream left out:
//   at R2: F2 2.20187 + 10 = 12.20187, R3 1.32112 + 12.20187 = 13.52299;
//          F2 is (13.52299 - 12.20187) / 13.52299 = 9.77 % short: balanced.
//   at R1: F1 12.20187, R2 1.43622 + 13.52299 = 14.95920;
//          F1 is 2.75734 / 14.95920 = 18.43 % short: a valve takes 2.75734 kPa, Kv 3.06239.
//   The source has S1 alone: no branching there.
// Pump head with 20 kPa in the boiler and a 10 % margin:
//   (17.77189 + 20) * 1.1 = 41.54907 kPa = 41.54907 / 9.80665 = 4.23683 m.
class Riser : public testing::Test {
protected:
    enum { S1, R1, F1, R2, F2, R3, F3 };
    sheet::Sheet m_sheet = sheet_test::riserSheet();
};

TEST_F(Riser, SumsTheFlowsDownstream)
{
    const struct {
        std::size_t row;
        const char* flow;
        std::optional<double> summed;
    } rows[] = {{S1, "1500", 1500}, {R1, "1500", 1500}, {F1, "500", std::nullopt}, {R2, "1000", 1000},
        {F2, "500", std::nullopt}, {R3, "500", 500}, {F3, "500", std::nullopt}};
    for (const auto& r : rows) {
        SCOPED_TRACE(m_sheet.row(r.row).label);
        const sheet::RowOutcome& outcome = m_sheet.row(r.row).outcome;
        EXPECT_EQ(outcome.flow, r.flow);
        EXPECT_EQ(outcome.flowDerived, r.summed.has_value());
        EXPECT_EQ(m_sheet.circuit().rows[r.row].summedFlow, r.summed);
        ASSERT_TRUE(outcome.calculates());
        // Judged as usual, and nothing added: every row is in and its flow agrees.
        EXPECT_EQ(outcome.statusZh.find("；"), std::string::npos) << outcome.statusZh;
        EXPECT_EQ(m_sheet.circuit().rows[r.row].leftOut, LeftOutReason::None);
    }
    EXPECT_EQ(m_sheet.row(S1).outcome.shown.line, "V=0.32M/S   R=40.76Pa/M    P=2.45KPa");
    EXPECT_TRUE(m_sheet.circuit().tree);
    EXPECT_EQ(m_sheet.circuit().leftOut, 0u);
    EXPECT_EQ(labels(m_sheet, m_sheet.circuit().rows[R1].children), (std::vector<std::string>{"F1", "R2"}));
    EXPECT_EQ(m_sheet.circuit().rows[F3].parent, std::optional<std::size_t>(R3));
}

TEST_F(Riser, FindsTheLoopsAndTheMostUnfavourable)
{
    // The library's run losses are the comment's.
    const double stated[] = {2.44581, 0.36687, 2.20187, 1.43622, 2.20187, 1.32112, 2.20187};
    for (std::size_t i = 0; i < std::size(stated); ++i)
        EXPECT_NEAR(runLoss(m_sheet, i), stated[i], 5e-6) << m_sheet.row(i).label;

    const sheet::Circuit& c = m_sheet.circuit();
    ASSERT_EQ(c.loops.size(), 3u);
    EXPECT_EQ(labels(m_sheet, sheet::loopRows(c, c.loops[0])), (std::vector<std::string>{"S1", "R1", "F1"}));
    EXPECT_EQ(
        labels(m_sheet, sheet::loopRows(c, c.loops[1])), (std::vector<std::string>{"S1", "R1", "R2", "F2"}));
    EXPECT_EQ(labels(m_sheet, sheet::loopRows(c, c.loops[2])),
        (std::vector<std::string>{"S1", "R1", "R2", "R3", "F3"}));

    // The tree's arithmetic on the library's own figures, to the last bit or so.
    const double common = runLoss(m_sheet, S1) + runLoss(m_sheet, R1);
    const double loop1 = common + runLoss(m_sheet, F1) + 10;
    const double loop2 = common + runLoss(m_sheet, R2) + runLoss(m_sheet, F2) + 10;
    const double loop3 = common + runLoss(m_sheet, R2) + runLoss(m_sheet, R3) + runLoss(m_sheet, F3) + 10;
    EXPECT_DOUBLE_EQ(c.loops[0].lossKpa, loop1);
    EXPECT_DOUBLE_EQ(c.loops[1].lossKpa, loop2);
    EXPECT_DOUBLE_EQ(c.loops[2].lossKpa, loop3);
    EXPECT_DOUBLE_EQ(c.rows[R2].lossFromSourceKpa, common + runLoss(m_sheet, R2));

    // The hand working, to its five decimals.
    EXPECT_NEAR(c.loops[0].lossKpa, 15.01455, 1e-5);
    EXPECT_NEAR(c.loops[1].lossKpa, 16.45077, 1e-5);
    EXPECT_NEAR(c.loops[2].lossKpa, 17.77189, 1e-5);
    ASSERT_EQ(c.critical, std::optional<std::size_t>(2));
    EXPECT_TRUE(c.loops[2].critical);
    EXPECT_FALSE(c.loops[0].critical || c.loops[1].critical);
    EXPECT_DOUBLE_EQ(c.criticalLossKpa, loop3);
    EXPECT_NEAR(c.loops[0].leftOverKpa, 2.75734, 1e-5);
    EXPECT_NEAR(c.loops[1].leftOverKpa, 1.32112, 1e-5);
    EXPECT_EQ(c.loops[2].leftOverKpa, 0);
    ASSERT_TRUE(c.loops[0].kv && c.loops[1].kv);
    EXPECT_NEAR(*c.loops[0].kv, 3.06239, 1e-5);
    EXPECT_NEAR(*c.loops[1].kv, 4.42420, 1e-5);
    EXPECT_FALSE(c.loops[2].kv);
    for (const std::size_t i : {S1, R1, R2, R3, F3})
        EXPECT_TRUE(c.rows[i].onCriticalLoop) << i;
    EXPECT_FALSE(c.rows[F1].onCriticalLoop || c.rows[F2].onCriticalLoop);

    EXPECT_DOUBLE_EQ(c.pumpHeadKpa, (loop3 + 20) * 1.1);
    EXPECT_NEAR(c.pumpHeadKpa, 41.54907, 1e-5);
    EXPECT_NEAR(c.pumpHeadWaterColumnM, 4.23683, 1e-5);
    EXPECT_DOUBLE_EQ(c.totalLengthM, 20 + 3 + 5 + 3 + 5 + 3 + 5);
}

TEST_F(Riser, BalancesEachBranchingPoint)
{
    const sheet::Circuit& c = m_sheet.circuit();
    EXPECT_EQ(c.maxImbalance, 0.15);
    // R1 before R2, in sheet order; none at the source, where S1 starts alone.
    ASSERT_EQ(c.branchings.size(), 2u);
    const sheet::Branching& atR1 = c.branchings[0];
    const sheet::Branching& atR2 = c.branchings[1];
    EXPECT_EQ(atR1.at, std::optional<std::size_t>(R1));
    EXPECT_EQ(atR2.at, std::optional<std::size_t>(R2));
    ASSERT_EQ(atR1.branches.size(), 2u);
    ASSERT_EQ(atR2.branches.size(), 2u);

    const sheet::Branch& f2 = atR2.branches[0];
    const sheet::Branch& r3 = atR2.branches[1];
    EXPECT_EQ(f2.first, std::size_t(F2));
    EXPECT_EQ(r3.first, std::size_t(R3));
    EXPECT_DOUBLE_EQ(f2.lossKpa, runLoss(m_sheet, F2) + 10);
    EXPECT_DOUBLE_EQ(r3.lossKpa, runLoss(m_sheet, R3) + runLoss(m_sheet, F3) + 10);
    EXPECT_NEAR(f2.lossKpa, 12.20187, 1e-5);
    EXPECT_NEAR(r3.lossKpa, 13.52299, 1e-5);
    EXPECT_NEAR(f2.imbalance, 0.0977, 5e-5);
    EXPECT_TRUE(f2.balanced);
    EXPECT_FALSE(f2.kv);
    EXPECT_EQ(r3.imbalance, 0);
    EXPECT_TRUE(r3.balanced);

    const sheet::Branch& f1 = atR1.branches[0];
    const sheet::Branch& r2 = atR1.branches[1];
    EXPECT_EQ(f1.first, std::size_t(F1));
    EXPECT_NEAR(r2.lossKpa, 14.95920, 1e-5);
    EXPECT_NEAR(f1.imbalance, 0.1843, 5e-5);
    EXPECT_FALSE(f1.balanced);
    EXPECT_NEAR(f1.takeUpKpa, 2.75734, 1e-5);
    ASSERT_TRUE(f1.kv);
    EXPECT_NEAR(*f1.kv, 3.06239, 1e-5);
    EXPECT_TRUE(r2.balanced);
    EXPECT_FALSE(r2.kv);

    EXPECT_EQ(c.rows[F1].branching, std::optional<std::size_t>(0));
    EXPECT_EQ(c.rows[F1].branchIndex, std::optional<std::size_t>(0));
    EXPECT_EQ(c.rows[R3].branching, std::optional<std::size_t>(1));
    EXPECT_EQ(c.rows[R3].branchIndex, std::optional<std::size_t>(1));
    EXPECT_FALSE(c.rows[S1].branching);
}

TEST_F(Riser, FollowsEveryChange)
{
    // A bigger radiator on the top floor: the sums up the riser follow its flow.
    sheet::RowInputs inputs = m_sheet.row(F3).inputs;
    inputs.flow = "700";
    m_sheet.setInputs(F3, inputs);
    EXPECT_EQ(m_sheet.row(R3).outcome.flow, "700");
    EXPECT_EQ(m_sheet.row(R2).outcome.flow, "1200");
    EXPECT_EQ(m_sheet.row(S1).outcome.flow, "1700");
    EXPECT_EQ(m_sheet.row(S1).outcome.shown.line, "V=0.36M/S   R=50.77Pa/M    P=3.05KPa");

    // The first floor's radiator far worse: its loop becomes the most unfavourable.
    m_sheet.setTerminalDrop(F1, "30");
    EXPECT_EQ(m_sheet.circuit().critical, std::optional<std::size_t>(0));
    m_sheet.setCircuitSettings({0, 0});
    EXPECT_DOUBLE_EQ(m_sheet.circuit().pumpHeadKpa, m_sheet.circuit().loops[0].lossKpa);

    // Rows in another order make the same tree; the loops follow the terminals' order.
    m_sheet.moveRow(F1, F3);
    EXPECT_EQ(m_sheet.row(F3).label, "F1");
    EXPECT_EQ(labels(m_sheet, sheet::loopRows(m_sheet.circuit(), m_sheet.circuit().loops.back())),
        (std::vector<std::string>{"S1", "R1", "F1"}));
    EXPECT_EQ(m_sheet.row(0).outcome.flow, "1700");

    // A renamed riser section leaves the floors above without their upstream section;
    // with nothing downstream to sum it does not calculate, so R1 and S1 have no sum,
    // and F1 hangs below them: the whole circuit is left out, each row saying why.
    m_sheet.setLabel(2, "R2a"); // R2, moved up one place
    const struct {
        std::size_t row;
        LeftOutReason reason;
        std::optional<std::size_t> named;
    } leftOut[] = {{0, LeftOutReason::SumOfLeftOut, 1}, {1, LeftOutReason::SumOfLeftOut, 2},
        {2, LeftOutReason::DoesNotCalculate, std::nullopt}, {3, LeftOutReason::MissingUpstream, std::nullopt},
        {4, LeftOutReason::MissingUpstream, std::nullopt}, {5, LeftOutReason::BelowLeftOut, 4},
        {6, LeftOutReason::BelowLeftOut, 1}};
    for (const auto& r : leftOut) {
        EXPECT_EQ(m_sheet.circuit().rows[r.row].leftOut, r.reason) << r.row;
        EXPECT_EQ(m_sheet.circuit().rows[r.row].reasonRow, r.named) << r.row;
    }
    EXPECT_EQ(m_sheet.circuit().leftOut, 7u);
    EXPECT_TRUE(m_sheet.circuit().loops.empty());
    EXPECT_EQ(m_sheet.circuit().pumpHeadKpa, 0);
    // Without a sum, S1 is the row it is without a circuit.
    EXPECT_FALSE(m_sheet.row(0).outcome.calculates());
    EXPECT_EQ(m_sheet.row(0).outcome.statusEn,
        "load is empty; the flow is the sum downstream, but downstream section R1 is left out");

    // Taken out and put back, the rows make the same circuit again.
    const std::vector<sheet::Row> removed = m_sheet.removeRows(2, 4);
    EXPECT_EQ(m_sheet.circuit().loops.size(), 1u);
    for (std::size_t i = 0; i < removed.size(); ++i)
        m_sheet.insertRow(2 + i, removed[i]);
    m_sheet.setLabel(2, "R2");
    EXPECT_EQ(m_sheet.circuit().leftOut, 0u);
    EXPECT_EQ(m_sheet.row(S1).outcome.flow, "1700");

    // Another profile re-judges the summed rows with their sums.
    m_sheet.setProfileId("network-branch");
    EXPECT_EQ(m_sheet.row(S1).outcome.flow, "1700");
    EXPECT_EQ(m_sheet.row(S1).outcome.statusEn, "within");
    EXPECT_EQ(m_sheet.circuit().maxImbalance, 0.15);
    m_sheet.setProfileId("from-a-later-version");
    EXPECT_FALSE(m_sheet.circuit().maxImbalance);
    for (const sheet::Branching& b : m_sheet.circuit().branchings) {
        for (const sheet::Branch& branch : b.branches)
            EXPECT_TRUE(branch.balanced && !branch.kv);
    }
}

TEST(Circuit, AFlatSheetIsOneLoopThroughItsRowsInOrder)
{
    sheet::Sheet s("indoor",
        {section("1", "", "1000", "0.068", "100"), section("2", "", "", "0.053", "10"),
            section("3", "", "800", "0.053", "40", "12"), section("4", "", "600", "0.041", "20", " 5 ")});
    const sheet::Circuit& c = s.circuit();
    EXPECT_FALSE(c.tree);
    // Flows are not summed: row 2, with neither flow nor load, does not calculate and
    // is left out, saying only what it says in any sheet.
    EXPECT_FALSE(s.row(1).outcome.calculates());
    EXPECT_FALSE(c.rows[1].summedFlow);
    EXPECT_EQ(c.rows[1].leftOut, LeftOutReason::DoesNotCalculate);
    EXPECT_EQ(s.row(1).outcome.statusZh, "“负荷(KW)”未填写数值。");
    EXPECT_EQ(c.leftOut, 1u);

    ASSERT_EQ(c.loops.size(), 1u);
    EXPECT_EQ(labels(s, sheet::loopRows(c, c.loops[0])), (std::vector<std::string>{"1", "3", "4"}));
    // Today's total, and the terminal drop of the last section only.
    EXPECT_DOUBLE_EQ(c.loops[0].lossKpa, s.totals().pressureLossKpa + 5);
    EXPECT_DOUBLE_EQ(c.criticalLossKpa, c.loops[0].lossKpa);
    EXPECT_DOUBLE_EQ(c.pumpHeadKpa, c.loops[0].lossKpa * 1.1); // the default 10 %, no source loss
    EXPECT_TRUE(c.loops[0].critical);
    EXPECT_FALSE(c.loops[0].kv);
    EXPECT_TRUE(c.branchings.empty());
    EXPECT_EQ(c.rows[2].parent, std::optional<std::size_t>(0));
    EXPECT_FALSE(c.rows[1].parent);
    EXPECT_EQ(c.totalLengthM, 170);
    // A typed flow is not compared with the next row's.
    EXPECT_FALSE(c.rows[0].mismatchedSum);
    EXPECT_EQ(s.row(0).outcome.statusEn, "loss-under");

    // One upstream section named, and the rows form a tree by their labels: now 4 hangs
    // from 3, and 1 and 3 start at the source side by side.
    s.setUpstream(3, "3");
    EXPECT_TRUE(s.circuit().tree);
    EXPECT_EQ(s.circuit().loops.size(), 2u);
    ASSERT_EQ(s.circuit().branchings.size(), 1u);
    EXPECT_FALSE(s.circuit().branchings[0].at);
    EXPECT_EQ(s.circuit().branchings[0].branches.size(), 2u);

    const sheet::Sheet empty;
    EXPECT_TRUE(empty.circuit().loops.empty());
    EXPECT_FALSE(empty.circuit().critical);
    EXPECT_EQ(empty.circuit().pumpHeadKpa, 0);
}

TEST(Circuit, FlagsAFlowTheSumDownstreamDoesNotBearOut)
{
    const struct {
        const char* name;
        const char* flow;
        const char* load;
        std::optional<double> mismatched;
    } rows[] = {
        {"agrees", "1000", "", std::nullopt},
        {"within-one-per-cent", "1009.9", "", std::nullopt},
        {"typed-too-large", "1200", "", 1000},
        {"typed-too-small", "989", "", 1000},
        // 30 kW between 95 and 70: 1033.49 kg/h.
        {"derived-from-load", "", "30", 1000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        sheet::Row main = section("M", "", r.flow, "0.053", "10");
        main.inputs.load = r.load;
        const sheet::Sheet s("indoor",
            {main, section("A", "M", "400", "0.02125", "5"), section("B", "M", "600", "0.027", "5")});
        EXPECT_EQ(s.circuit().rows[0].mismatchedSum, r.mismatched);
        EXPECT_EQ(s.circuit().leftOut, 0u);
        const std::string& zh = s.row(0).outcome.statusZh;
        if (r.mismatched) {
            const std::string own = s.row(0).outcome.flow == "1033.49282296651" ? "1033.49" : r.flow;
            EXPECT_EQ(zh, "比摩阻偏小；流量与下游管段之和不符（本段 " + own + " kg/h，下游之和 1000 kg/h）");
            EXPECT_EQ(s.row(0).outcome.statusEn,
                "loss-under; flow differs from the sum downstream (this section " + own +
                    " kg/h, sum downstream 1000 kg/h)");
        } else {
            EXPECT_EQ(zh, "比摩阻偏小");
        }
    }
}

// Each kind of bad structure: the row says why, and it and everything that depends on
// it are left out of the figures.
TEST(Circuit, LeavesOutBadStructureAndSaysWhy)
{
    const struct {
        const char* name;
        std::vector<sheet::Row> rows;
        std::size_t row; // the row whose reason is checked
        LeftOutReason reason;
        std::optional<std::size_t> named;
        const char* zh; // the status after the row's own
        const char* en;
        std::size_t leftOut;
        std::size_t loops;
    } cases[] = {
        {"missing-upstream",
            {section("1", "", "1000", "0.053", "10"), section("2", " 3 ", "1000", "0.053", "10")}, 1,
            LeftOutReason::MissingUpstream, std::nullopt, "上游管段“3”不存在",
            "upstream section 3 does not exist", 1, 1},
        {"duplicated-label-referred-to",
            {section("1", "", "500", "0.053", "10"), section("1", "", "500", "0.053", "10"),
                section("2", "1", "500", "0.027", "10")},
            2, LeftOutReason::AmbiguousUpstream, std::nullopt, "上游管段“1”对应多个同编号的管段",
            "upstream section 1 is the label of several rows", 1, 2},
        {"own-upstream", {section("1", "", "1000", "0.053", "10"), section("2", "2", "1000", "0.053", "10")},
            1, LeftOutReason::OwnUpstream, std::nullopt, "上游管段“2”即本管段",
            "upstream section 2 is this section itself", 1, 1},
        {"cycle",
            {section("1", "", "1000", "0.053", "10"), section("a", "b", "1000", "0.053", "10"),
                section("b", "a", "1000", "0.053", "10"), section("c", "b", "1000", "0.053", "10")},
            2, LeftOutReason::Cycle, std::nullopt, "上游管段“a”沿上游方向又回到本管段，构成循环",
            "upstream section a leads back round to this section", 3, 1},
        {"below-a-cycle",
            {section("1", "", "1000", "0.053", "10"), section("a", "b", "1000", "0.053", "10"),
                section("b", "a", "1000", "0.053", "10"), section("c", "b", "1000", "0.053", "10")},
            3, LeftOutReason::BelowLeftOut, 2, "上游管段“b”未计入环路，本管段随之未计入",
            "left out of the circuit: upstream section b is left out", 3, 1},
        {"terminal-drop-not-a-number",
            {section("1", "", "1000", "0.053", "10"), section("2", "1", "1000", "0.053", "10", "10kPa")}, 1,
            LeftOutReason::BadTerminalDrop, std::nullopt, "末端压差“10kPa”不是数值",
            "terminal drop 10kPa is not a number", 1, 0},
        {"terminal-drop-negative",
            {section("1", "", "1000", "0.053", "10", "-5"), section("2", "", "1000", "0.053", "10")}, 0,
            LeftOutReason::BadTerminalDrop, std::nullopt, "末端压差“-5”为负值",
            "terminal drop -5 is negative", 1, 1},
        {"below-a-row-that-does-not-calculate",
            {section("1", "", "1000", "0", "10"), section("2", "1", "1000", "0.053", "10")}, 1,
            LeftOutReason::BelowLeftOut, 0, "上游管段“1”未计入环路，本管段随之未计入",
            "left out of the circuit: upstream section 1 is left out", 2, 0},
        {"sum-of-a-row-left-out",
            {section("M", "", "", "0.053", "10"), section("", "M", "1000", "0", "10"),
                section("B", "M", "500", "0.027", "10")},
            0, LeftOutReason::SumOfLeftOut, 1, "流量应为下游管段之和，但下游管段“第 2 行”未计入环路",
            "the flow is the sum downstream, but downstream section row 2 is left out", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sheet::Sheet s("indoor", c.rows);
        const sheet::CircuitRow& row = s.circuit().rows[c.row];
        EXPECT_EQ(row.leftOut, c.reason);
        EXPECT_EQ(row.reasonRow, c.named);
        EXPECT_EQ(row.lossFromSourceKpa, 0);
        EXPECT_EQ(sheet::leftOutTextZh(s, c.row), c.zh);
        EXPECT_EQ(sheet::leftOutTextEn(s, c.row), c.en);
        const std::string& zh = s.row(c.row).outcome.statusZh;
        const std::string& en = s.row(c.row).outcome.statusEn;
        ASSERT_GE(zh.size(), std::string(c.zh).size());
        EXPECT_EQ(zh.substr(zh.size() - std::string(c.zh).size()), c.zh);
        EXPECT_EQ(en.substr(en.size() - std::string(c.en).size()), c.en);
        // After the row's own status, which stays as it was.
        EXPECT_EQ(zh.find(sheet::calculateRow(c.rows[c.row].inputs, "indoor").statusZh), 0u);
        EXPECT_EQ(s.circuit().leftOut, c.leftOut);
        EXPECT_EQ(s.circuit().loops.size(), c.loops);
        for (const sheet::Loop& loop : s.circuit().loops) {
            for (const std::size_t i : sheet::loopRows(s.circuit(), loop))
                EXPECT_EQ(s.circuit().rows[i].leftOut, LeftOutReason::None) << i;
        }
    }
}

TEST(Circuit, ValveKvFromFlowAndDrop)
{
    EXPECT_DOUBLE_EQ(sheet::valveKv(1000, 1000, 100), 1); // the header's example
    EXPECT_DOUBLE_EQ(sheet::valveKv(2000, 1000, 25), 4);  // 2 m3/h through 0.25 bar
    EXPECT_DOUBLE_EQ(sheet::valveKv(983.25, 983.25, 1), 10);
}

TEST(Circuit, TheCustomProfileSetsItsOwnImbalanceLimit)
{
    // Two branches from a main, B short of A by about a sixth of A's loss.
    const std::vector<sheet::Row> rows = {section("M", "", "", "0.027", "10"),
        section("A", "M", "500", "0.02125", "10", "10"), section("B", "M", "500", "0.02125", "10", "7.6")};
    sheet::Sheet s(std::string(sheet::kCustomProfileId), rows);
    s.setCustomLimits(sheet::CustomLimits{1, 1.5, 300, 0}); // 15 % unless set otherwise
    ASSERT_EQ(s.circuit().branchings.size(), 1u);
    const auto& b = s.circuit().branchings[0].branches;
    EXPECT_NEAR(b[1].imbalance, 2.4 / (runLoss(s, 1) + 10), 1e-12);
    EXPECT_FALSE(b[1].balanced);
    sheet::CustomLimits generous{1, 1.5, 300, 0};
    generous.maxImbalance = 0.25;
    s.setCustomLimits(generous);
    EXPECT_EQ(s.circuit().maxImbalance, 0.25);
    EXPECT_TRUE(s.circuit().branchings[0].branches[1].balanced);
    generous.maxImbalance = 1.5; // no fraction of a loss
    EXPECT_FALSE(generous.valid());
}

// A chain far longer than any stack would follow: evaluated by walking lists.
TEST(Circuit, EvaluatesAChainOfAHundredThousandSections)
{
    constexpr std::size_t kLength = 100000;
    std::vector<sheet::Row> rows;
    rows.reserve(kLength);
    for (std::size_t i = 0; i < kLength; ++i) {
        const bool last = i + 1 == kLength;
        rows.push_back(section("s" + std::to_string(i), i ? "s" + std::to_string(i - 1) : "",
            last ? "500" : "", "0.041", "1", last ? "10" : ""));
    }
    sheet::Sheet s("indoor", std::move(rows));
    const sheet::Circuit& c = s.circuit();
    ASSERT_EQ(c.loops.size(), 1u);
    EXPECT_EQ(c.loops[0].sections, kLength);
    EXPECT_EQ(sheet::loopRows(c, c.loops[0]).size(), kLength);
    EXPECT_EQ(c.leftOut, 0u);
    EXPECT_EQ(s.row(0).outcome.flow, "500");
    EXPECT_TRUE(s.row(0).outcome.flowDerived);
    EXPECT_NEAR(c.criticalLossKpa, kLength * runLoss(s, 0) + 10, 1e-6 * kLength);

    // Cut in the middle: the half below is left out, and the half above has nothing
    // to sum.
    s.setUpstream(kLength / 2, "nowhere");
    const sheet::Circuit& cut = s.circuit();
    EXPECT_EQ(cut.leftOut, kLength);
    EXPECT_EQ(cut.rows[kLength / 2].leftOut, LeftOutReason::MissingUpstream);
    EXPECT_EQ(cut.rows[kLength / 2 + 1].leftOut, LeftOutReason::BelowLeftOut);
    // The section above the cut has nothing downstream now, and no flow of its own.
    EXPECT_EQ(cut.rows[kLength / 2 - 1].leftOut, LeftOutReason::DoesNotCalculate);
    EXPECT_EQ(cut.rows[kLength / 2 - 2].leftOut, LeftOutReason::SumOfLeftOut);
    EXPECT_EQ(cut.rows[0].leftOut, LeftOutReason::SumOfLeftOut);
    EXPECT_TRUE(cut.loops.empty());
}

// A comb: a main of 50,000 sections with a branch off every one. Its 50,000 loops
// share their mains; held as paths they would take 1.25 billion rows together, so a
// loop keeps only its terminal and the paths are walked when asked for.
TEST(Circuit, EvaluatesACombOfAHundredThousandSections)
{
    constexpr std::size_t kMain = 50000;
    std::vector<sheet::Row> rows;
    rows.reserve(2 * kMain);
    for (std::size_t i = 0; i < kMain; ++i) {
        const std::string main = "m" + std::to_string(i);
        rows.push_back(section(main, i ? "m" + std::to_string(i - 1) : "", i + 1 == kMain ? "500" : "",
            "0.041", "1", i + 1 == kMain ? "10" : ""));
        if (i + 1 < kMain)
            rows.push_back(section("b" + std::to_string(i), main, "500", "0.041", "1", "10"));
    }
    sheet::Sheet s("indoor", std::move(rows));
    const sheet::Circuit& c = s.circuit();
    EXPECT_EQ(c.leftOut, 0u);
    ASSERT_EQ(c.loops.size(), kMain);
    // The last main section is the far end: the most unfavourable loop is the whole main.
    ASSERT_TRUE(c.critical);
    EXPECT_EQ(c.loops[*c.critical].sections, kMain);
    EXPECT_EQ(sheet::loopRows(c, c.loops[*c.critical]).size(), kMain);
    // The first branch's loop: the first main section and the branch.
    const std::vector<std::size_t> first = sheet::loopRows(c, c.loops[0]);
    EXPECT_EQ(labels(s, first), (std::vector<std::string>{"m0", "b0"}));
    EXPECT_EQ(s.row(0).outcome.flow, std::to_string(500 * kMain));
    EXPECT_EQ(c.branchings.size(), kMain - 1);
}

TEST(Autosize, ChoosesEachRowsSizeInItsOwnSeries)
{
    // 1000 kg/h: DN32 in steel and dn40x5.5 in PP-R S3.2 under the indoor profile, DN25
    // under the network branch's.
    const auto ppr = [](sheet::Row row) {
        row.material = "ppr-s3.2";
        return row;
    };
    const auto unknown = [](sheet::Row row) {
        row.material = "pvc";
        return row;
    };
    const struct {
        const char* name;
        const char* profile;
        std::vector<sheet::Row> rows;
        std::vector<std::pair<std::size_t, std::string>> sizes;
    } cases[] = {
        {"too-small", "indoor", {section("1", "", "1000", "0.02125", "10")}, {{0, "0.03575"}}},
        {"already-right", "indoor", {section("1", "", "1000", "0.03575", "10")}, {}},
        {"right-as-typed-otherwise", "indoor", {section("1", "", "1000", ".03575", "10")}, {}},
        {"diameter-that-does-not-calculate", "indoor", {section("1", "", "1000", "0", "10")},
            {{0, "0.03575"}}},
        {"in-its-series", "indoor", {ppr(section("1", "", "1000", "0.02125", "10"))}, {{0, "0.029"}}},
        {"by-the-sum-downstream", "indoor",
            {section("M", "", "", "0.02125", "10"), section("A", "M", "500", "0.02125", "5"),
                section("B", "M", "500", "0.02125", "5")},
            {{0, "0.03575"}, {1, "0.027"}, {2, "0.027"}}},
        {"flow-does-not-calculate", "indoor", {section("1", "", "", "0.02125", "10")}, {}},
        {"unknown-material", "indoor", {unknown(section("1", "", "1000", "0.02125", "10"))}, {}},
        {"other-profile", "network-branch", {section("1", "", "1000", "0.068", "10")}, {{0, "0.027"}}},
        {"unknown-profile", "from-a-later-version", {section("1", "", "1000", "0.02125", "10")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sheet::Sheet s(c.profile, c.rows);
        EXPECT_EQ(sheet::autosizedDiameters(s), c.sizes);
    }

    sheet::Sheet custom(std::string(sheet::kCustomProfileId), {section("1", "", "1000", "0.068", "10")});
    EXPECT_TRUE(sheet::autosizedDiameters(custom).empty()); // no values: no profile
    custom.setCustomLimits(sheet::CustomLimits{3.5, 3.5, 300, 0});
    EXPECT_EQ(
        sheet::autosizedDiameters(custom), (std::vector<std::pair<std::size_t, std::string>>{{0, "0.027"}}));
}

} // namespace
