// Any bytes as a small sheet whose rows name each other as upstream sections at random
// (themselves, rows that are not there, labels several rows carry, cycles), then as a
// run of edits on it.
//
// After the sheet is made and after every edit, the circuit holds together: one entry
// a row; the rows left out counted, each with its reason in its status; each loop runs
// from a section at the source through its upstream links to a terminal, over rows
// that are in; the most unfavourable loop is the largest; every branch starts at a row
// that is in. And the circuit kept through the edits is the circuit of the same rows
// made afresh, down to the last bit of every figure and every status.

#include "sheet/circuit.h"
#include "sheet/sheet.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_circuit: %s\n", what);
    std::abort();
}

const char* const kDiameters[] = {"0.02125", "0.027", "0.041", "0.068", "0", "abc"};
const char* const kFlows[] = {"", " ", "500", "1000", "-300", "0", "x", "1e308"};
const char* const kDrops[] = {"", "10", " 5 ", "0", "-1", "kPa", "1e308"};
const char* const kProfiles[] = {"indoor", "network-branch", "custom", "unknown"};

std::string label(FuzzedDataProvider& in)
{
    // Few labels, so that rows share them; blanks around some, as typed.
    const int which = in.ConsumeIntegralInRange(0, 9);
    std::string text = which == 9 ? std::string() : "S" + std::to_string(which);
    return in.ConsumeBool() ? " " + text : text;
}

sheet::Row row(FuzzedDataProvider& in)
{
    sheet::Row r;
    r.label = label(in);
    const int upstream = in.ConsumeIntegralInRange(0, 3);
    r.upstream = upstream == 0 ? std::string() : upstream == 1 ? std::string("nowhere") : label(in);
    r.inputs.flow = in.PickValueInArray(kFlows);
    if (in.ConsumeBool())
        r.inputs.load = "10";
    r.inputs.diameter = in.PickValueInArray(kDiameters);
    r.inputs.length = std::to_string(in.ConsumeIntegralInRange(0, 50));
    r.terminalDrop = in.PickValueInArray(kDrops);
    return r;
}

void check(const sheet::Sheet& s)
{
    const sheet::Circuit& c = s.circuit();
    const std::size_t n = s.size();
    if (c.rows.size() != n)
        fail("not one circuit entry a row");
    std::size_t leftOut = 0;
    std::size_t terminals = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const sheet::CircuitRow& r = c.rows[i];
        if ((r.parent && *r.parent >= n) || (r.reasonRow && *r.reasonRow >= n))
            fail("a row named that is not there");
        if (r.leftOut == sheet::LeftOutReason::None) {
            terminals += r.children.empty() ? 1 : 0;
            if (r.parent && c.rows[*r.parent].leftOut != sheet::LeftOutReason::None)
                fail("a row in below a row left out");
            continue;
        }
        ++leftOut;
        const std::string why = sheet::leftOutTextEn(s, i);
        if (why.empty() || sheet::leftOutTextZh(s, i).empty())
            fail("a row left out without a reason");
        if (r.leftOut != sheet::LeftOutReason::DoesNotCalculate &&
            s.row(i).outcome.statusEn.find(why) == std::string::npos)
            fail("a row left out whose status does not say why");
    }
    if (leftOut != c.leftOut)
        fail("the rows left out miscounted");
    if (c.loops.size() != terminals)
        fail("not one loop a terminal that is in");
    if (c.loops.empty() != !c.critical)
        fail("a most unfavourable loop without loops, or none with them");
    for (const sheet::Loop& loop : c.loops) {
        const std::vector<std::size_t> rows = sheet::loopRows(c, loop);
        if (rows.empty() || rows.back() != loop.terminal || c.rows[rows.front()].parent ||
            !c.rows[rows.back()].children.empty())
            fail("a loop that does not run from the source to a terminal");
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (c.rows[rows[k]].leftOut != sheet::LeftOutReason::None)
                fail("a loop through a row left out");
            if (k > 0 && c.rows[rows[k]].parent != rows[k - 1])
                fail("a loop that skips a section");
        }
        if (loop.lossKpa > c.loops[*c.critical].lossKpa || loop.leftOverKpa < 0 ||
            (loop.critical != (&loop == &c.loops[*c.critical])))
            fail("a loop worse than the most unfavourable");
    }
    for (const sheet::Branching& b : c.branchings) {
        if (b.branches.size() < 2)
            fail("a branching of one branch");
        for (const sheet::Branch& branch : b.branches) {
            if (branch.first >= n || c.rows[branch.first].leftOut != sheet::LeftOutReason::None ||
                c.rows[branch.first].parent != b.at)
                fail("a branch that does not start at the branching");
            // A negative flow makes a negative loss, and an imbalance past 1; never below 0.
            if (branch.imbalance < 0 || branch.takeUpKpa < 0)
                fail("a branch above the largest");
        }
    }
}

// The sheet made afresh from the same rows, profile and settings.
void compareWithFresh(const sheet::Sheet& kept)
{
    std::vector<sheet::Row> rows = kept.rows();
    sheet::Sheet fresh(kept.profileId(), std::move(rows));
    fresh.setCustomLimits(kept.customLimits());
    fresh.setCircuitSettings(kept.circuitSettings());
    const sheet::Circuit& a = kept.circuit();
    const sheet::Circuit& b = fresh.circuit();
    if (a.leftOut != b.leftOut || a.loops.size() != b.loops.size() || a.critical != b.critical ||
        a.branchings.size() != b.branchings.size() ||
        !(a.pumpHeadKpa == b.pumpHeadKpa || std::isnan(a.pumpHeadKpa)))
        fail("the circuit kept through the edits is not the circuit made afresh");
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const sheet::RowOutcome& x = kept.row(i).outcome;
        const sheet::RowOutcome& y = fresh.row(i).outcome;
        if (a.rows[i].leftOut != b.rows[i].leftOut || a.rows[i].summedFlow != b.rows[i].summedFlow ||
            x.flow != y.flow || x.statusEn != y.statusEn || x.statusZh != y.statusZh || x.shown != y.shown)
            fail("a row kept through the edits is not the row made afresh");
    }
    for (std::size_t k = 0; k < a.loops.size(); ++k) {
        if (sheet::loopRows(a, a.loops[k]) != sheet::loopRows(b, b.loops[k]) ||
            !(a.loops[k].lossKpa == b.loops[k].lossKpa || std::isnan(a.loops[k].lossKpa)))
            fail("a loop kept through the edits is not the loop made afresh");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    std::vector<sheet::Row> rows(in.ConsumeIntegralInRange<std::size_t>(0, 12));
    for (sheet::Row& r : rows)
        r = row(in);
    sheet::Sheet s(in.PickValueInArray(kProfiles), std::move(rows));
    if (in.ConsumeBool()) {
        sheet::CustomLimits custom{1, 1.5, 300, 0};
        custom.maxImbalance = in.ConsumeProbability<double>();
        s.setCustomLimits(custom);
    }
    s.setCircuitSettings(
        {in.ConsumeFloatingPointInRange(0.0, 100.0), in.ConsumeFloatingPointInRange(0.0, 50.0)});
    check(s);

    // Edits, each read at once or several before a read.
    while (in.remaining_bytes() > 0) {
        const std::size_t n = s.size();
        const auto at = [&in, n] { return in.ConsumeIntegralInRange<std::size_t>(0, n ? n - 1 : 0); };
        switch (in.ConsumeIntegralInRange(0, 8)) {
        case 0:
            if (n < 16)
                s.insertRow(in.ConsumeIntegralInRange<std::size_t>(0, n), row(in));
            break;
        case 1:
            if (n)
                s.removeRows(at(), 1);
            break;
        case 2:
            if (n)
                s.moveRow(at(), at());
            break;
        case 3:
            if (n)
                s.setUpstream(at(), label(in));
            break;
        case 4:
            if (n)
                s.setLabel(at(), label(in));
            break;
        case 5:
            if (n)
                s.setTerminalDrop(at(), in.PickValueInArray(kDrops));
            break;
        case 6:
            if (n) {
                const std::size_t i = at();
                sheet::RowInputs inputs = s.row(i).inputs;
                inputs.flow = in.PickValueInArray(kFlows);
                inputs.load = in.ConsumeBool() ? "10" : "";
                inputs.diameter = in.PickValueInArray(kDiameters);
                s.setInputs(i, inputs);
            }
            break;
        case 7:
            s.setProfileId(in.PickValueInArray(kProfiles));
            break;
        case 8:
            if (n)
                s.replaceRow(at(), row(in));
            break;
        }
        if (in.ConsumeBool())
            check(s);
    }
    check(s);
    compareWithFresh(s);
    return 0;
}
