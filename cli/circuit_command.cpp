/*
 * Shows a sheet's heating circuit either as aligned text tables or as a single JSON object.
 * circuitCommand reads the sheet from the operands, then --json selects circuitJson and its
 * absence selects printCircuit. The text goes in a fixed order: loops, branchings, pump head, and
 * finally any rows left out of the circuit. The tables name a row by its label, or by its 1-based
 * place when the label is blank, while the JSON carries the raw labels. Kv values that are absent
 * show as "-" in the text and as null in the JSON.
 */
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/json_text.h"

#include "sheet/circuit.h"
#include "sheet/sheet.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

namespace {

// Characters a text takes on a terminal line, counting each code point once.
std::size_t columns(std::string_view text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "双" takes three bytes but
    // only one of them is a lead byte, so it counts 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string padded(std::string_view text, std::size_t width, bool right = false)
{
    // When the text is already as wide as the column or wider, the fill is empty and the text is
    // never cut.
    const std::string fill(width > columns(text) ? width - columns(text) : 0, ' ');
    return right ? fill + std::string(text) : std::string(text) + fill;
}

// A row as the tables name it: its label, or its place where it has none.
std::string name(const sheet::Sheet& s, std::size_t row)
{
    const std::string& label = s.row(row).label;
    // A label that is empty or holds only spaces and tabs gives way to the place: row index 4
    // becomes "row 5".
    return label.find_first_not_of(" \t") == std::string::npos ? "row " + std::to_string(row + 1) : label;
}

std::string optionalNumber(const std::optional<double>& value)
{
    return value ? shortestNumber(*value) : std::string("null");
}

std::string kpa(double value) { return fixedNumber(value, 2); }

std::string kv(const std::optional<double>& value)
{
    return value ? fixedNumber(*value, 2) : std::string("-");
}

// Lines of cells, each column as wide as its widest cell; numbers to the right.
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& lines,
    const std::vector<bool>& rightAligned)
{
    // Widths are sized by rightAligned, so no line may have more cells than there are alignment
    // flags.
    std::vector<std::size_t> widths(rightAligned.size(), 0);
    for (const auto& line : lines) {
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], columns(line[c]));
    }
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c)
            text += "  " + padded(line[c], widths[c], rightAligned[c]);
        // Drops the padding after the last cell; on an all-blank line npos + 1 wraps to 0, and the
        // whole line is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    }
}

void printCircuit(const sheet::Sheet& s, std::ostream& out)
{
    const sheet::Circuit& circuit = s.circuit();

    out << "Loops, from the heat source to each terminal (* most unfavourable):\n";
    // The header row is the first line, so its titles count toward the column widths.
    std::vector<std::vector<std::string>> loops = {{"", "loss kPa", "left over kPa", "valve Kv", "path"}};
    for (std::size_t k = 0; k < circuit.loops.size(); ++k) {
        const sheet::Loop& loop = circuit.loops[k];
        std::string path;
        for (const std::size_t i : sheet::loopRows(circuit, loop))
            path += (path.empty() ? "" : " -> ") + name(s, i);
        // Loops are numbered from 1, and the critical loop is marked with "*".
        loops.push_back({std::to_string(k + 1) + (loop.critical ? "*" : ""), kpa(loop.lossKpa),
            kpa(loop.leftOverKpa), kv(loop.kv), path});
    }
    if (circuit.loops.empty())
        out << "  none: no row calculates from the heat source to a terminal\n";
    else
        printTable(out, loops, {false, true, true, true, false});

    out << "\nBranchings";
    if (circuit.maxImbalance)
        out << " (balanced within " << shortestNumber(*circuit.maxImbalance * 100) << " %)";
    else
        out << " (the profile sets no limit)";
    out << ":\n";
    std::vector<std::vector<std::string>> branches = {
        {"at", "branch", "loss kPa", "imbalance %", "state", "take up kPa", "valve Kv"}};
    for (const sheet::Branching& branching : circuit.branchings) {
        // A branching with no row is at the heat source.
        const std::string at = branching.at ? name(s, *branching.at) : std::string("source");
        for (const sheet::Branch& branch : branching.branches) {
            branches.push_back({at, name(s, branch.first), kpa(branch.lossKpa),
                fixedNumber(branch.imbalance * 100, 1), branch.balanced ? "balanced" : "regulate",
                branch.balanced ? "-" : kpa(branch.takeUpKpa), kv(branch.kv)});
        }
    }
    if (circuit.branchings.empty())
        out << "  none\n";
    else
        printTable(out, branches, {false, false, true, true, false, true, true});

    const sheet::CircuitSettings& settings = s.circuitSettings();
    out << "\nPump head:\n";
    // A three-column table with the figures right-aligned; its last row, with an empty label,
    // repeats the pump head in metres of water.
    printTable(out,
        {{"most unfavourable loop", kpa(circuit.criticalLossKpa), "kPa"},
            {"heat source", kpa(settings.sourceLossKpa), "kPa"},
            {"margin", shortestNumber(settings.marginPercent), "%"},
            {"pump head", kpa(circuit.pumpHeadKpa), "kPa"},
            {"", fixedNumber(circuit.pumpHeadWaterColumnM, 2), "m of water"}},
        {false, true, false});

    // Without any left-out rows the output ends after the pump head.
    if (circuit.leftOut == 0)
        return;
    out << "\nLeft out of the circuit (" << circuit.leftOut << " of " << s.size() << " rows):\n";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const sheet::LeftOutReason reason = circuit.rows[i].leftOut;
        if (reason == sheet::LeftOutReason::None)
            continue;
        // The label is written through jsonString here, unlike the bare labels in the tables.
        out << "  row " << i + 1 << " " << jsonString(s.row(i).label) << ": " << sheet::leftOutTextEn(s, i);
        // The reason a row does not calculate is its own status.
        if (reason == sheet::LeftOutReason::DoesNotCalculate)
            out << " (" << s.row(i).outcome.statusEn << ")";
        out << '\n';
    }
}

} // namespace

std::string circuitJson(const sheet::Sheet& s)
{
    const sheet::Circuit& circuit = s.circuit();
    // Nested arrays and objects, booleans, null and optional Kvs are passed through json() as text
    // already formed; imbalance stays a fraction here, unlike the percentage in the table.
    JsonArray loops;
    for (const sheet::Loop& loop : circuit.loops) {
        JsonArray path;
        for (const std::size_t i : sheet::loopRows(circuit, loop))
            path.json(jsonString(s.row(i).label));
        loops.json(JsonObject()
                       .json("path", path.str())
                       .number("loss", loop.lossKpa)
                       .number("leftOver", loop.leftOverKpa)
                       .json("kv", optionalNumber(loop.kv))
                       .json("critical", loop.critical ? "true" : "false")
                       .str());
    }
    JsonArray branchings;
    for (const sheet::Branching& branching : circuit.branchings) {
        JsonArray branches;
        for (const sheet::Branch& branch : branching.branches) {
            branches.json(JsonObject()
                              .text("first", s.row(branch.first).label)
                              .number("loss", branch.lossKpa)
                              .number("imbalance", branch.imbalance)
                              .json("balanced", branch.balanced ? "true" : "false")
                              .number("takeUp", branch.takeUpKpa)
                              .json("kv", optionalNumber(branch.kv))
                              .str());
        }
        branchings.json(JsonObject()
                            .json("at", branching.at ? jsonString(s.row(*branching.at).label) : "null")
                            .json("branches", branches.str())
                            .str());
    }
    return JsonObject()
        .json("loops", loops.str())
        .json("branchings", branchings.str())
        .json("maxImbalance", optionalNumber(circuit.maxImbalance))
        .number("criticalLoss", circuit.criticalLossKpa)
        .number("pumpHead", circuit.pumpHeadKpa)
        .number("pumpHeadWaterColumn", circuit.pumpHeadWaterColumnM)
        .integer("leftOut", static_cast<long long>(circuit.leftOut))
        .str();
}

int circuitCommand(const Arguments& args, const Streams& streams)
{
    const std::optional<sheet::Sheet> read = readSheetOperand(args, streams);
    // No sheet means nothing is printed, and the command fails with kExitFailed.
    if (!read)
        return kExitFailed;
    if (args.has(Option::Json))
        streams.out << circuitJson(*read) << '\n';
    else
        printCircuit(*read, streams.out);
    return kExitDone;
}

} // namespace cli
