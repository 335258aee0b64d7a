#include "sheet/circuit.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "design/limits.h"
#include "sheet/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace sheet {

namespace {

constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();

// Blanks as the fields take them (space and tab) cut from both ends.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<double> number(std::string_view text)
{
    try {
        return calc::ParseFieldNumber(text);
    } catch (const calc::CalcFailure&) {
        return std::nullopt;
    }
}

// None comes after every reason, so that the first reason in the enum's order wins.
int rank(LeftOutReason reason)
{
    return reason == LeftOutReason::None ? std::numeric_limits<int>::max() : static_cast<int>(reason);
}

void consider(CircuitRow& row, LeftOutReason reason, std::optional<std::size_t> named = std::nullopt)
{
    if (rank(reason) < rank(row.leftOut)) {
        row.leftOut = reason;
        row.reasonRow = named;
    }
}

// A row as the circuit's words name it: its label, or its place for a row without one.
std::string nameZh(const std::vector<Row>& rows, std::size_t index)
{
    const std::string_view label = trimmed(rows[index].label);
    return label.empty() ? "第 " + std::to_string(index + 1) + " 行" : std::string(label);
}

std::string nameEn(const std::vector<Row>& rows, std::size_t index)
{
    const std::string_view label = trimmed(rows[index].label);
    return label.empty() ? "row " + std::to_string(index + 1) : std::string(label);
}

// A flow in the circuit's words: to hundredths of a kg/h, without trailing zeros.
std::string flowText(double kgPerHour) { return calc::FormatFieldNumber(std::round(kgPerHour * 100) / 100); }

std::string leftOutZh(const std::vector<Row>& rows, const Circuit& circuit, std::size_t index)
{
    const CircuitRow& row = circuit.rows[index];
    const std::string upstream(trimmed(rows[index].upstream));
    const std::string drop(trimmed(rows[index].terminalDrop));
    switch (row.leftOut) {
    case LeftOutReason::None:
        break;
    case LeftOutReason::MissingUpstream:
        return "上游管段“" + upstream + "”不存在";
    case LeftOutReason::AmbiguousUpstream:
        return "上游管段“" + upstream + "”对应多个同编号的管段";
    case LeftOutReason::OwnUpstream:
        return "上游管段“" + upstream + "”即本管段";
    case LeftOutReason::Cycle:
        return "上游管段“" + upstream + "”沿上游方向又回到本管段，构成循环";
    case LeftOutReason::BadTerminalDrop:
        return number(drop) ? "末端压差“" + drop + "”为负值" : "末端压差“" + drop + "”不是数值";
    case LeftOutReason::DoesNotCalculate:
        return "本管段不能计算，未计入环路";
    case LeftOutReason::BelowLeftOut:
        return "上游管段“" + nameZh(rows, *row.reasonRow) + "”未计入环路，本管段随之未计入";
    case LeftOutReason::SumOfLeftOut:
        return "流量应为下游管段之和，但下游管段“" + nameZh(rows, *row.reasonRow) + "”未计入环路";
    }
    return {};
}

std::string leftOutEn(const std::vector<Row>& rows, const Circuit& circuit, std::size_t index)
{
    const CircuitRow& row = circuit.rows[index];
    const std::string upstream(trimmed(rows[index].upstream));
    const std::string drop(trimmed(rows[index].terminalDrop));
    switch (row.leftOut) {
    case LeftOutReason::None:
        break;
    case LeftOutReason::MissingUpstream:
        return "upstream section " + upstream + " does not exist";
    case LeftOutReason::AmbiguousUpstream:
        return "upstream section " + upstream + " is the label of several rows";
    case LeftOutReason::OwnUpstream:
        return "upstream section " + upstream + " is this section itself";
    case LeftOutReason::Cycle:
        return "upstream section " + upstream + " leads back round to this section";
    case LeftOutReason::BadTerminalDrop:
        return number(drop) ? "terminal drop " + drop + " is negative"
                            : "terminal drop " + drop + " is not a number";
    case LeftOutReason::DoesNotCalculate:
        return "left out of the circuit: the section does not calculate";
    case LeftOutReason::BelowLeftOut:
        return "left out of the circuit: upstream section " + nameEn(rows, *row.reasonRow) + " is left out";
    case LeftOutReason::SumOfLeftOut:
        return "the flow is the sum downstream, but downstream section " + nameEn(rows, *row.reasonRow) +
            " is left out";
    }
    return {};
}

// The limit the sheet's profile sets on the imbalance of parallel loops.
std::optional<double> imbalanceLimit(std::string_view profileId, const CustomLimits* custom)
{
    if (profileId == kCustomProfileId)
        return custom && custom->valid() ? std::optional<double>(custom->maxImbalance) : std::nullopt;
    static const std::vector<design::LimitsProfile> profiles = design::builtinProfiles();
    const design::LimitsProfile* profile = design::findProfile(profiles, profileId);
    return profile ? profile->maxImbalance : std::nullopt;
}

// A computed imbalance that equals the limit in decimal (0.15 as 1.5 / 10) counts as
// within it.
constexpr double kImbalanceSlack = 1e-12;

} // namespace

bool CircuitSettings::valid() const
{
    return std::isfinite(sourceLossKpa) && sourceLossKpa >= 0 && std::isfinite(marginPercent) &&
        marginPercent >= 0;
}

double valveKv(double flowKgPerHour, double densityKgPerM3, double dpKpa)
{
    const double cubicMetresPerHour = std::abs(flowKgPerHour / densityKgPerM3);
    const double bar = dpKpa / 100;
    return cubicMetresPerHour / std::sqrt(bar);
}

std::vector<std::size_t> loopRows(const Circuit& circuit, const Loop& loop)
{
    std::vector<std::size_t> rows(loop.sections);
    std::size_t k = loop.sections;
    for (std::optional<std::size_t> j = loop.terminal; j && k > 0; j = circuit.rows[*j].parent)
        rows[--k] = *j;
    return rows;
}

std::string leftOutTextZh(const Sheet& sheet, std::size_t row)
{
    return leftOutZh(sheet.rows(), sheet.circuit(), row);
}

std::string leftOutTextEn(const Sheet& sheet, std::size_t row)
{
    return leftOutEn(sheet.rows(), sheet.circuit(), row);
}

// Every pass below walks the rows in a list (parents before children, or the reverse),
// never by recursion, so a chain of any length takes no stack.
void Sheet::evaluateCircuit() const
{
    const std::size_t n = m_rows.size();
    Circuit out;
    out.rows.resize(n);
    out.maxImbalance = imbalanceLimit(m_profileId, custom());

    std::vector<double> drop(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Row& row = m_rows[i];
        if (!calc::IsBlankText(row.terminalDrop)) {
            const auto value = number(row.terminalDrop);
            if (!value || *value < 0)
                consider(out.rows[i], LeftOutReason::BadTerminalDrop);
            else
                drop[i] = *value;
        }
        out.tree = out.tree || !calc::IsBlankText(row.upstream);
    }

    // The rows the passes visit, parents before children.
    std::vector<std::size_t> order;
    order.reserve(n);
    if (out.tree) {
        // Labels compared as typed, blanks at both ends aside; kNoRow stands for a
        // label several rows carry.
        std::unordered_map<std::string_view, std::size_t> byLabel;
        byLabel.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto [at, added] = byLabel.try_emplace(trimmed(m_rows[i].label), i);
            if (!added)
                at->second = kNoRow;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view upstream = trimmed(m_rows[i].upstream);
            if (upstream.empty())
                continue;
            const auto at = byLabel.find(upstream);
            if (at == byLabel.end())
                consider(out.rows[i], LeftOutReason::MissingUpstream);
            else if (at->second == kNoRow)
                consider(out.rows[i], LeftOutReason::AmbiguousUpstream);
            else if (at->second == i)
                consider(out.rows[i], LeftOutReason::OwnUpstream);
            else
                out.rows[i].parent = at->second;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (const auto parent = out.rows[i].parent)
                out.rows[*parent].children.push_back(i);
        }

        // Following each row's upstream section until a row already seen: a row met
        // again on the same walk closes a cycle.
        enum : std::uint8_t { kUnseen, kOnWalk, kDone };
        std::vector<std::uint8_t> seen(n, kUnseen);
        std::vector<std::size_t> walk;
        for (std::size_t i = 0; i < n; ++i) {
            walk.clear();
            std::size_t j = i;
            while (seen[j] == kUnseen) {
                seen[j] = kOnWalk;
                walk.push_back(j);
                if (!out.rows[j].parent)
                    break;
                j = *out.rows[j].parent;
            }
            if (seen[j] == kOnWalk && out.rows[j].parent) {
                for (auto k = walk.rbegin(); k != walk.rend(); ++k) {
                    consider(out.rows[*k], LeftOutReason::Cycle);
                    if (*k == j)
                        break;
                }
            }
            for (const std::size_t k : walk)
                seen[k] = kDone;
        }

        for (std::size_t i = 0; i < n; ++i) {
            if (!out.rows[i].parent)
                order.push_back(i);
        }
        for (std::size_t k = 0; k < order.size(); ++k) {
            for (const std::size_t child : out.rows[order[k]].children)
                order.push_back(child);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            order.push_back(i);
    }

    // Flows from the terminals up: a section with sections downstream whose flow and
    // load are blank takes the sum of theirs, once all of them are in the circuit.
    std::vector<char> reached(n, 0);
    std::vector<char> in(n, 0); // in the figures, as far as the rows downstream tell
    // What calculates has a flow that is a number; a flat sheet sums none.
    const auto flowOf = [this](std::size_t i) {
        CircuitMark& mark = m_marks[i];
        if (!mark.flow)
            mark.flow = number(m_rows[i].outcome.flow).value_or(0);
        return *mark.flow;
    };
    std::vector<double> flow(n, 0);
    for (auto k = order.rbegin(); k != order.rend(); ++k) {
        const std::size_t i = *k;
        reached[i] = 1;
        CircuitRow& circuitRow = out.rows[i];
        const CircuitMark& mark = m_marks[i];
        const RowInputs& inputs = m_rows[i].inputs;
        const bool blank = mark.calculated ? mark.blankFlowAndLoad
                                           : calc::IsBlankText(inputs.flow) && calc::IsBlankText(inputs.load);
        const bool summed = out.tree && !circuitRow.children.empty() && blank;
        std::optional<double> sum;
        if (summed) {
            const auto& children = circuitRow.children;
            const auto leftOutChild =
                std::find_if(children.begin(), children.end(), [&](std::size_t c) { return !in[c]; });
            if (leftOutChild != children.end()) {
                consider(circuitRow, LeftOutReason::SumOfLeftOut, *leftOutChild);
            } else {
                sum = 0.0;
                for (const std::size_t c : children)
                    *sum += flow[c];
                circuitRow.summedFlow = sum;
                // A sum past the largest double has no text; the row cannot calculate.
                if (!std::isfinite(*sum)) {
                    consider(circuitRow, LeftOutReason::DoesNotCalculate);
                    sum.reset();
                }
            }
        }
        // Only a row whose inputs changed, or whose sum did, is calculated again.
        if (!mark.calculated || mark.summed != sum)
            calculate(i, sum);
        // A summed row that cannot be summed fails for its blank load; that is not its reason.
        if (!mark.calculates && (!summed || mark.summed))
            consider(circuitRow, LeftOutReason::DoesNotCalculate);
        in[i] = circuitRow.leftOut == LeftOutReason::None;
        if (in[i] && out.tree)
            flow[i] = flowOf(i);
    }

    // Rows that no walk from the source reaches hang below a cycle.
    for (std::size_t i = 0; i < n; ++i) {
        if (reached[i])
            continue;
        if (!m_marks[i].calculated || m_marks[i].summed)
            calculate(i, std::nullopt);
        consider(out.rows[i], LeftOutReason::BelowLeftOut, out.rows[i].parent);
    }

    // Left out from the source down: every section below a left-out one, except the
    // one that is itself why its upstream section has no sum; that one keeps its own
    // reason.
    for (const std::size_t i : order) {
        CircuitRow& circuitRow = out.rows[i];
        if (!circuitRow.parent)
            continue;
        const CircuitRow& parent = out.rows[*circuitRow.parent];
        const bool cause = parent.leftOut == LeftOutReason::SumOfLeftOut && parent.reasonRow == i;
        if (parent.leftOut != LeftOutReason::None && !cause)
            consider(circuitRow, LeftOutReason::BelowLeftOut, circuitRow.parent);
        in[i] = circuitRow.leftOut == LeftOutReason::None;
    }

    // A flat sheet is one loop through the rows that are in, in their order.
    if (!out.tree) {
        std::size_t previous = kNoRow;
        for (std::size_t i = 0; i < n; ++i) {
            if (!in[i])
                continue;
            if (previous != kNoRow) {
                out.rows[i].parent = previous;
                out.rows[previous].children.push_back(i);
            }
            previous = i;
        }
    }
    std::erase_if(order, [&](std::size_t i) { return !in[i]; });

    // Losses from the source down, then the largest loop loss through each row from
    // the terminals up.
    std::vector<std::size_t> depth(n, 0);
    for (const std::size_t i : order) {
        CircuitRow& circuitRow = out.rows[i];
        const double before = circuitRow.parent ? out.rows[*circuitRow.parent].lossFromSourceKpa : 0;
        circuitRow.lossFromSourceKpa = before + m_marks[i].runLoss;
        depth[i] = (circuitRow.parent ? depth[*circuitRow.parent] : 0) + 1;
    }
    constexpr double kNoLoop = -std::numeric_limits<double>::infinity();
    std::vector<double> largestBelow(n, kNoLoop);
    for (auto k = order.rbegin(); k != order.rend(); ++k) {
        const std::size_t i = *k;
        const CircuitRow& circuitRow = out.rows[i];
        if (circuitRow.children.empty())
            largestBelow[i] = circuitRow.lossFromSourceKpa + drop[i];
        if (circuitRow.parent)
            largestBelow[*circuitRow.parent] = std::max(largestBelow[*circuitRow.parent], largestBelow[i]);
    }

    // A flow typed or derived from the load that the sum downstream does not bear out.
    if (out.tree) {
        for (const std::size_t i : order) {
            CircuitRow& circuitRow = out.rows[i];
            if (circuitRow.summedFlow || circuitRow.children.empty())
                continue;
            double sum = 0;
            bool complete = true;
            for (const std::size_t c : circuitRow.children) {
                complete = complete && in[c];
                sum += flow[c];
            }
            if (complete && std::abs(flow[i] - sum) > 0.01 * std::abs(sum))
                circuitRow.mismatchedSum = sum;
        }
    }

    // Loops, in sheet order of their terminals.
    for (std::size_t i = 0; i < n; ++i) {
        if (!in[i] || !out.rows[i].children.empty())
            continue;
        Loop loop;
        loop.terminal = i;
        loop.sections = depth[i];
        loop.lossKpa = largestBelow[i];
        if (!out.critical || loop.lossKpa > out.loops[*out.critical].lossKpa)
            out.critical = out.loops.size();
        out.loops.push_back(std::move(loop));
    }
    const auto density = [this](std::size_t i) {
        CircuitMark& mark = m_marks[i];
        if (!mark.density)
            mark.density = number(m_rows[i].inputs.density).value_or(0);
        return *mark.density;
    };
    if (out.critical) {
        Loop& critical = out.loops[*out.critical];
        critical.critical = true;
        out.criticalLossKpa = critical.lossKpa;
        out.pumpHeadKpa = (out.criticalLossKpa + m_circuitSettings.sourceLossKpa) *
            (1 + m_circuitSettings.marginPercent / 100);
        out.pumpHeadWaterColumnM = waterColumnMetres(out.pumpHeadKpa);
        for (std::optional<std::size_t> j = critical.terminal; j; j = out.rows[*j].parent)
            out.rows[*j].onCriticalLoop = true;
        for (Loop& loop : out.loops) {
            if (loop.critical)
                continue;
            loop.leftOverKpa = out.criticalLossKpa - loop.lossKpa;
            const std::size_t terminal = loop.terminal;
            if (loop.leftOverKpa > 0)
                loop.kv = valveKv(flowOf(terminal), density(terminal), loop.leftOverKpa);
        }
    }

    // Branchings: the source first, then the sections in sheet order. A branch is a
    // section that is in with a loop below it; its loss leaves out what lies upstream.
    const auto branching = [&](std::optional<std::size_t> at, const std::vector<std::size_t>& firsts) {
        const double upstream = at ? out.rows[*at].lossFromSourceKpa : 0;
        Branching b;
        b.at = at;
        for (const std::size_t first : firsts) {
            if (in[first] && largestBelow[first] != kNoLoop) {
                Branch branch;
                branch.first = first;
                branch.lossKpa = largestBelow[first] - upstream;
                b.branches.push_back(branch);
            }
        }
        if (b.branches.size() < 2)
            return;
        double largest = b.branches.front().lossKpa;
        for (const Branch& branch : b.branches)
            largest = std::max(largest, branch.lossKpa);
        for (std::size_t k = 0; k < b.branches.size(); ++k) {
            Branch& branch = b.branches[k];
            branch.takeUpKpa = largest - branch.lossKpa;
            branch.imbalance = largest > 0 ? branch.takeUpKpa / largest : 0;
            branch.balanced = !out.maxImbalance || branch.imbalance <= *out.maxImbalance + kImbalanceSlack;
            if (!branch.balanced && branch.takeUpKpa > 0)
                branch.kv = valveKv(flowOf(branch.first), density(branch.first), branch.takeUpKpa);
            out.rows[branch.first].branching = out.branchings.size();
            out.rows[branch.first].branchIndex = k;
        }
        out.branchings.push_back(std::move(b));
    };
    std::vector<std::size_t> sourceFirsts;
    for (const std::size_t i : order) {
        if (!out.rows[i].parent)
            sourceFirsts.push_back(i);
    }
    std::sort(sourceFirsts.begin(), sourceFirsts.end());
    branching(std::nullopt, sourceFirsts);
    for (std::size_t i = 0; i < n; ++i) {
        if (in[i] && out.rows[i].children.size() >= 2)
            branching(i, out.rows[i].children);
    }

    // Every row is calculated now: its length is known.
    for (const CircuitMark& mark : m_marks)
        out.totalLengthM += mark.length.value_or(0);

    // The circuit's words after each row's own status; a row without them before or
    // now is not touched.
    for (std::size_t i = 0; i < n; ++i) {
        CircuitMark& mark = m_marks[i];
        const CircuitRow& circuitRow = out.rows[i];
        std::string zh, en;
        if (circuitRow.leftOut != LeftOutReason::None)
            ++out.leftOut;
        // A row that does not calculate says why already, as in a sheet without a circuit.
        if (circuitRow.leftOut != LeftOutReason::None &&
            circuitRow.leftOut != LeftOutReason::DoesNotCalculate) {
            zh = leftOutZh(m_rows, out, i);
            en = leftOutEn(m_rows, out, i);
        } else if (circuitRow.mismatchedSum) {
            const std::string own = flowText(flow[i]);
            const std::string sum = flowText(*circuitRow.mismatchedSum);
            zh = "流量与下游管段之和不符（本段 " + own + " kg/h，下游之和 " + sum + " kg/h）";
            en = "flow differs from the sum downstream (this section " + own + " kg/h, sum downstream " +
                sum + " kg/h)";
        }
        if (zh.empty() && !mark.worded)
            continue;
        RowOutcome& outcome = m_rows[i].outcome;
        outcome.statusZh.resize(mark.zhLength);
        outcome.statusEn.resize(mark.enLength);
        if (!zh.empty()) {
            outcome.statusZh += (outcome.statusZh.empty() ? "" : "；") + zh;
            outcome.statusEn += (outcome.statusEn.empty() ? "" : "; ") + en;
        }
        mark.worded = !zh.empty();
    }

    m_circuit = std::move(out);
    m_stale = false;
}

} // namespace sheet
