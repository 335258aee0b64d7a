#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

class Sheet;
struct Row;

// The sheet's settings of the circuit as a whole.
struct CircuitSettings {
    double sourceLossKpa = 0;  // the heat source's own loss (boiler, exchanger), kPa
    double marginPercent = 10; // added to the pump head, %
    // Both finite, neither negative.
    bool valid() const;
    bool operator==(const CircuitSettings&) const = default;
};

// Why a row is left out of the circuit figures. When several apply, the first.
enum class LeftOutReason {
    None,
    MissingUpstream,   // its 上游管段 names no row's label
    AmbiguousUpstream, // its 上游管段 names a label that several rows carry
    OwnUpstream,       // its 上游管段 is its own label
    Cycle,             // following 上游管段 from it comes back round
    BadTerminalDrop,   // its 末端压差 is not a number, or negative
    DoesNotCalculate,  // the row's run does not calculate
    BelowLeftOut,      // a section upstream of it is left out
    SumOfLeftOut,      // its flow would be the sum downstream, and one of those is left out
};

// What the circuit finds for one row (the sheet's row of the same index).
struct CircuitRow {
    LeftOutReason leftOut = LeftOutReason::None;
    // The row the reason names (the section upstream that is left out, the downstream
    // one that cannot be summed); nullopt where the reason names none.
    std::optional<std::size_t> reasonRow;
    // Set when the row's flow is the sum of the sections downstream: that sum, kg/h.
    std::optional<double> summedFlow;
    // A typed or load-derived flow that differs from the sum downstream by more than
    // 1 %: the sum it was compared with, kg/h.
    std::optional<double> mismatchedSum;
    // The row's upstream row in the tree (nullopt: the section starts at the source, or
    // its 上游管段 names no single other row). In a flat sheet, the row before it in the
    // loop; a left-out row of a flat sheet has neither.
    std::optional<std::size_t> parent;
    // The rows whose upstream row this is, left out or not, in sheet order. A section
    // with none is a terminal.
    std::vector<std::size_t> children;
    // The loss from the source to the end of this section, kPa (run losses only, its
    // own included); 0 for a left-out row.
    double lossFromSourceKpa = 0;
    bool onCriticalLoop = false;
    // Set for a section that starts a branch at a branching point: index into
    // Circuit::branchings and into that branching's branches.
    std::optional<std::size_t> branching;
    std::optional<std::size_t> branchIndex;
};

// One loop: the sections from the source to a terminal, in flow order.
// Its sections are found from the terminal up through CircuitRow::parent (loopRows):
// a loop does not hold them, since the paths of a comb of n sections (a main with a
// branch at every section) hold n * n / 2 rows together.
struct Loop {
    std::size_t terminal = 0; // the row of its last section
    std::size_t sections = 0; // how many sections it has
    double lossKpa = 0;       // the run losses along it plus the terminal drop of its last section
    double leftOverKpa = 0;   // the critical loop's loss minus this one's; 0 for the critical loop
    // The Kv a valve at its terminal needs to take the left-over pressure up; nullopt
    // for the critical loop and for a left-over of 0.
    std::optional<double> kv;
    bool critical = false;
};

// One branch at a branching point: the sections from its first section on.
struct Branch {
    std::size_t first = 0; // the row that starts it
    double lossKpa = 0;    // the largest loop loss from its first section on
    double imbalance = 0;  // (largest branch loss - its loss) / largest branch loss, a fraction
    bool balanced = true;  // imbalance within the profile's limit (or no limit known)
    double takeUpKpa = 0;  // largest branch loss - its loss, kPa; shown where not balanced
    // The Kv of a balancing valve in its first section taking takeUpKpa up
    // (Kv = Q / sqrt(dp), Q in m3/h from the section's flow and density, dp in bar);
    // nullopt where balanced or where takeUpKpa is 0.
    std::optional<double> kv;
};

// A point where the flow divides: a section with two or more sections downstream,
// or the source when several sections start there.
struct Branching {
    std::optional<std::size_t> at; // the row, or nullopt for the source
    std::vector<Branch> branches;  // in sheet order of their first sections
};

// The circuit of a sheet: its rows as a tree by their labels, or, when no row names
// an upstream section, the rows in their order as the sections of one loop (the rows
// that are not left out: the sheet's total as before, and the terminal drop of the
// last of them). A loop goes from a section at the source to a terminal, and exists
// only where every section along it is in the figures.
struct Circuit {
    bool tree = false;
    std::vector<CircuitRow> rows;        // one per sheet row
    std::vector<Loop> loops;             // in sheet order of their terminals
    std::optional<std::size_t> critical; // index into loops of the most unfavourable loop
    std::vector<Branching> branchings;   // the source first, then in sheet order
    std::optional<double> maxImbalance;  // the profile's limit, a fraction; nullopt: none known
    double criticalLossKpa = 0;
    double pumpHeadKpa = 0; // (criticalLossKpa + source loss) * (1 + margin); 0 without a loop
    double pumpHeadWaterColumnM = 0;
    double totalLengthM = 0; // the lengths that are numbers, all rows
    std::size_t leftOut = 0; // rows left out of the figures
};

// The reason as the sheet's status says it, Chinese and English, naming the row a
// reason names by its label ("上游管段“3”不存在", "upstream section 3 does not exist").
// The rows of a loop's sections, from the source to its terminal.
std::vector<std::size_t> loopRows(const Circuit& circuit, const Loop& loop);

std::string leftOutTextZh(const Sheet& sheet, std::size_t row);
std::string leftOutTextEn(const Sheet& sheet, std::size_t row);

// kPa -> the Kv (m3/h at 1 bar) that takes dp up at the flow (kg/h) of water of
// the density (kg/m3).  Q = 1000 kg/h at 1000 kg/m3 = 1 m3/h; dp = 100 kPa = 1 bar -> 1
double valveKv(double flowKgPerHour, double densityKgPerM3, double dpKpa);

} // namespace sheet
