#pragma once

#include "calc/calc_failure.h"
#include "calc/pipe_hydraulics.h"
#include "design/limits.h"
#include "sheet/circuit.h"
#include "sheet/limits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sheet {

// The form's inputs of one pipe run, as typed (UTF-8). A new row holds the form's
// initial texts, except the flow, which starts empty so that it is derived.
struct RowInputs {
    std::string supplyTemperature = "95"; // Textt1, degrees C
    std::string returnTemperature = "70"; // Textt2, degrees C
    std::string load;                     // Textload1, kW
    std::string flow;                     // Textf, kg/h; empty or blanks only: derived from the three above
    std::string diameter = ".01575";      // ComD's edit text, m
    std::string density = "983.25";       // Textr, kg/m3
    std::string roughness = "0.0002";     // textk, m
    std::string length = "0";             // Textlen, m
    std::string coefficient = "1.5";      // Textr1
    std::string runCount = "双";          // Comll's edit text; only "双" doubles the loss

    // The text of the input a calculation failure names ("" for InputField::None).
    const std::string& text(calc::InputField field) const;
    std::string& text(calc::InputField field);

    bool operator==(const RowInputs&) const = default;
};

// The results of a run as the result line shows them: the three figures as written
// between "V=" and "M/S" and so on, and the whole line. All empty for a run that
// does not calculate.
struct ShownResults {
    std::string velocity;     // "0.08"
    std::string specificLoss; // "1.4"
    std::string runLoss;      // "0.42"
    std::string line;         // "V=0.08M/S   R=1.4Pa/M    P=0.42KPa"

    bool operator==(const ShownResults&) const = default;
};

// The figures of a result line, as the form's result field shows it; a text that
// is not a result line (the empty one of a run that does not calculate) gives empty
// figures with the text as the line.
//   "V=0.08M/S   R=1.4Pa/M    P=0.42KPa" -> {"0.08", "1.4", "0.42", the line}
ShownResults shownResults(std::string_view line);

// What recalculating a row finds.
struct RowOutcome {
    // The flow text the hydraulics read: the row's own flow, or, when that is empty
    // or blanks only, the flow derived from load and temperatures as the flow field
    // would show it. Empty when the derivation failed.
    std::string flow;
    bool flowDerived = false;
    // Exactly one of the two is set.
    std::optional<calc::PipeResult> result;
    std::optional<calc::CalcFailure> failure;
    ShownResults shown; // from result.line; all empty on a failure
    // The label of the row's pipe series for the diameter: "DN50" for a diameter text of
    // the form's list, "dn25×3.5" for a PP-R S3.2 row's 0.018; "" for a diameter the
    // series does not have.
    std::string nominalSize;
    // Why the row does not calculate (calc::failureMessageZh / En: "diameter is
    // zero"), or how the run stands against the sheet's limits profile
    // (design::statusTextZh / statusId: "比摩阻超限", "loss-over"; a typed diameter is
    // held to the nearest listed size; "" for an unknown profile). Chinese for the
    // window and the exports, English for the command line. A row of another material
    // than steel-form whose diameter is not a size of its series, or of a material
    // this version does not know, has that said after its status.
    std::string statusZh;
    std::string statusEn;

    bool calculates() const { return result.has_value(); }
};

// One pipe run of the sheet.
struct Row {
    std::string label; // 编号, free text
    RowInputs inputs;
    // The result line as it was shown when the row was last saved or taken from the
    // form ("" for a run that did not calculate); nullopt where none was recorded (a
    // CSV import). Kept for comparison only: what the sheet shows and writes is
    // `outcome`.
    std::optional<std::string> recordedLine;
    // Filled by Sheet whenever the row enters the sheet or its inputs change.
    RowOutcome outcome;
    // 管材: the id of the row's pipe series (design/pipe_series.h), as chosen; "" is
    // steel-form, the form's own list. Last, so that a row written as {label, inputs,
    // ...} keeps its meaning.
    std::string material;
    // 上游管段: the label of the section upstream of this one, as typed; empty or blanks
    // only: the section starts at the heat source.
    std::string upstream;
    // 末端压差(kPa): the drop of what the section feeds at its downstream end, as typed;
    // empty or blanks only is 0. Counted only for a section with nothing downstream.
    std::string terminalDrop;

    // The recorded result line differs from the recalculated one.
    bool changed() const { return recordedLine && *recordedLine != outcome.shown.line; }
};

// The id of the limits profile whose values the user sets and the sheet keeps.
inline constexpr std::string_view kCustomProfileId = "custom";

// The values of the custom limits profile, as the design assistant edits them.
struct CustomLimits {
    double maxVelocityUpToDn50 = 0; // m/s, DN15 ... DN50
    double maxVelocityAbove = 0;    // m/s, DN65 and larger
    double maxSpecificLoss = 0;     // Pa/m
    double economicLow = 0;         // Pa/m; 0: no economic range
    // The largest imbalance of parallel loops that counts as balanced, a fraction.
    double maxImbalance = 0.15;
    // Every maximum positive, the economic bound not negative (all finite), and the
    // largest imbalance at most 1.
    bool valid() const;
    // As a limits profile: id kCustomProfileId, named 自定义.
    design::LimitsProfile profile() const;
    bool operator==(const CustomLimits&) const = default;
};

// Recalculates one run, the way the form does: the flow is the row's flow text;
// only where that is empty or blanks only is it derived first (calc::designFlow),
// then calc::pipeHydraulics runs on it. Unlike the form, the sheet judges the run
// first (calc::implausibleInput): a flow, diameter or density not above zero, a
// negative roughness, length or coefficient, and for a derived flow a load not above
// zero or a supply temperature not above the return one, make a row that does not
// calculate. Never throws a CalcFailure: a run that does not calculate has empty
// results and a status saying why. profileId names the
// limits profile the status is judged against (an unknown id gives no status);
// kCustomProfileId judges against `custom`, and gives no status without it;
// material the row's pipe series, whose label names the diameter.
RowOutcome calculateRow(const RowInputs& inputs, std::string_view profileId,
    const CustomLimits* custom = nullptr, std::string_view material = {});

// The circuit: the sums over the listed runs.
struct Totals {
    double lengthM = 0;         // sum of the lengths that are numbers, m
    double pressureLossKpa = 0; // sum of the unrounded run losses of the rows that calculate, kPa
    double waterColumnM = 0;    // the same loss as metres of water column (1000 kg/m3, g = 9.80665)
    std::size_t calculatedRows = 0;
    std::size_t failedRows = 0; // rows that do not calculate, left out of the loss
};

// kPa -> metres of water column at 1000 kg/m3 and g = 9.80665 m/s2.  9.80665 -> 1
double waterColumnMetres(double kpa);

inline constexpr std::string_view kDefaultProfileId = "indoor";

// The title block of the sheet's calculation report, as typed (UTF-8): entered once
// per sheet and kept in its file.
struct ReportInfo {
    std::string project;  // 工程名称
    std::string part;     // 子项（工程的组成部分）
    std::string designer; // 设计
    std::string checker;  // 校对
    std::string date;     // 日期, as typed ("2026-12-13")

    bool empty() const
    {
        return project.empty() && part.empty() && designer.empty() && checker.empty() && date.empty();
    }
    bool operator==(const ReportInfo&) const = default;
};

// The bytes of a row's texts as kMaxRowTextBytes counts them: its label, inputs,
// material, upstream section and terminal drop (the result line is the sheet's, not typed).
//   {"1", the inputs of a new row with flow "1000", "steel-form"} -> 1 + 33 + 10 = 44
std::size_t rowTextBytes(const Row& row);
// Whether the row's texts are within kMaxRowTextBytes.
inline bool rowTextFits(const Row& row) { return rowTextBytes(row) <= kMaxRowTextBytes; }

// The bytes of a sheet's own texts as kMaxHeadTextBytes counts them: its profile's id
// and the title block's five texts.
std::size_t headTextBytes(std::string_view profileId, const ReportInfo& info);

// A calculation sheet: its limits profile and its rows, each row's outcome kept
// current. Row indices are 0-based; an index out of range is a programming error.
// The circuit, and what it does to the outcomes (a summed flow, the words after the
// status), is brought up to date on the first read after a change, so that a run of
// changes (a paste of many rows, a file's rows one by one) costs one evaluation; every
// read sees it current. Since a read may settle, one thread at a time reads a sheet.
class Sheet {
public:
    Sheet() = default;
    explicit Sheet(std::string profileId);
    // Takes the rows and recalculates each.
    Sheet(std::string profileId, std::vector<Row> rows);

    const std::string& profileId() const { return m_profileId; }
    // Changes the profile and re-judges every row.
    void setProfileId(std::string profileId);
    // The custom profile's values, kept whichever profile the sheet is judged by;
    // setting them re-judges every row when the sheet's profile is the custom one.
    const std::optional<CustomLimits>& customLimits() const { return m_custom; }
    void setCustomLimits(std::optional<CustomLimits> custom);

    const ReportInfo& reportInfo() const { return m_reportInfo; }
    void setReportInfo(ReportInfo info) { m_reportInfo = std::move(info); }

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const Row& row(std::size_t index) const
    {
        settle();
        return m_rows[index];
    }
    const std::vector<Row>& rows() const
    {
        settle();
        return m_rows;
    }
    // Whether `count` more rows keep the sheet within kMaxRows: the question an edit
    // that adds rows asks first.
    bool canAddRows(std::size_t count) const
    {
        return m_rows.size() <= kMaxRows && count <= kMaxRows - m_rows.size();
    }

    // Each recalculates the row it is given (its outcome is overwritten).
    void appendRow(Row row);
    void insertRow(std::size_t index, Row row); // index <= size()
    void replaceRow(std::size_t index, Row row);
    void setInputs(std::size_t index, RowInputs inputs);
    void setLabel(std::size_t index, std::string label);
    void setMaterial(std::size_t index, std::string material);
    // Removes `count` rows from `first` and returns them, in order.
    std::vector<Row> removeRows(std::size_t first, std::size_t count);
    // Moves one row so that it ends up at index `to`.
    void moveRow(std::size_t from, std::size_t to);
    void reserve(std::size_t rows)
    {
        m_rows.reserve(rows);
        m_marks.reserve(rows);
    }
    void clear();

    // After a save: the results now shown become the recorded ones, so no row is
    // flagged as changed.
    void recordResults();
    std::size_t changedRows() const;

    Totals totals() const;

    // The rows as a circuit, kept current with every change above. A row whose flow is
    // the sum of the sections downstream has that flow in its outcome (flow, with
    // flowDerived set) and its hydraulics calculated with it; every row's statusZh /
    // statusEn has the circuit's word on it after its own (left out and why, a flow
    // that differs from the sum downstream).
    const Circuit& circuit() const
    {
        settle();
        return m_circuit;
    }
    const CircuitSettings& circuitSettings() const { return m_circuitSettings; }
    // Settings that are not valid() are taken as given (the figures follow them); the
    // file's reader drops them.
    void setCircuitSettings(CircuitSettings settings);
    void setUpstream(std::size_t index, std::string upstream);
    void setTerminalDrop(std::size_t index, std::string terminalDrop);

private:
    // How a row's outcome stands: calculated or not since its inputs, material or the
    // profile changed; the sum a summed row was calculated with, and its text (nullopt:
    // the outcome is the row's own); the lengths of the statuses before the circuit's
    // words, and whether it has any. With the figures the circuit reads of the row, so
    // that settling reads them here rather than from the row's texts.
    struct CircuitMark {
        bool calculated = false;
        std::optional<double> summed;
        std::optional<std::string> summedFlow;
        std::size_t zhLength = 0;
        std::size_t enLength = 0;
        bool worded = false;
        bool calculates = false;
        bool blankFlowAndLoad = false; // its own flow and load, blank or not
        double runLoss = 0;            // kPa, where it calculates
        // kg/h and kg/m3, where it calculates: read when the circuit first needs them
        // (a flat sheet sums no flow and needs no valve).
        std::optional<double> flow;
        std::optional<double> density;
        std::optional<double> length; // m, where it is a number
    };

    // Every row to be calculated again on settling.
    void recalculate();
    // The row to be calculated again on settling: the circuit decides with which flow.
    void invalidate(std::size_t index);
    // The row's own outcome, as calculateRow gives it, or with the flow `summed`.
    void calculate(std::size_t index, std::optional<double> summed) const;
    void settle() const
    {
        if (m_stale)
            evaluateCircuit();
    }
    void evaluateCircuit() const; // sheet/circuit.cpp
    const CustomLimits* custom() const { return m_custom ? &*m_custom : nullptr; }

    std::string m_profileId{kDefaultProfileId};
    std::optional<CustomLimits> m_custom;
    // The outcomes, the marks and the circuit are derived from the rest and settled on
    // reading.
    mutable std::vector<Row> m_rows;
    mutable std::vector<CircuitMark> m_marks; // one per row
    ReportInfo m_reportInfo;
    CircuitSettings m_circuitSettings;
    mutable Circuit m_circuit;
    mutable bool m_stale = true;
};

// 按限值选定各管段管径: for every row whose flow calculates, the inner diameter text of the
// size design::recommendSize gives for it in the row's own series under the sheet's
// profile, where that differs from the row's diameter; rows without a recommendation
// keep theirs. In row order.
std::vector<std::pair<std::size_t, std::string>> autosizedDiameters(const Sheet& sheet);

} // namespace sheet
