/*
 * Recalculates single pipe runs and keeps a sheet of them current on reading. calculateRow takes
 * or derives the flow, checks the inputs, runs the hydraulics and builds the status texts from the
 * row_status helpers. Sheet keeps a CircuitMark beside each row in a parallel vector, and each
 * edit either clears one row's calculated flag or only sets m_stale. Reads call settle, which runs
 * evaluateCircuit when m_stale is set; calculate fills a row's outcome and its mark. totals,
 * changedRows and autosizedDiameters all read the rows after settling.
 */
#include "sheet/sheet.h"

#include "calc/design_flow.h"
#include "calc/number_text.h"
#include "calc/run_checks.h"
#include "design/pipe_series.h"
#include "sheet/row_status.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace sheet {

namespace {

// The figure between a piece of the result line and the next one, "" where either
// is missing.
std::string between(std::string_view line, std::string_view before, std::string_view after)
{
    // The second marker is searched only after the first one ends: for "V=0.08M/S", "V=" and "M/S"
    // give start 0, from 2 and end 6, so the figure is "0.08".
    const auto start = line.find(before);
    if (start == std::string_view::npos)
        return {};
    const auto from = start + before.size();
    const auto end = line.find(after, from);
    if (end == std::string_view::npos)
        return {};
    return std::string(line.substr(from, end - from));
}

} // namespace

ShownResults shownResults(std::string_view line)
{
    // The R and P markers include the spaces that come before them in the line. Any text lacking a
    // marker, such as the empty line of a failed run, gives empty figures and keeps the text as
    // the line.
    return {between(line, "V=", "M/S"), between(line, "   R=", "Pa/M"), between(line, "    P=", "KPa"),
        std::string(line)};
}

const std::string& RowInputs::text(calc::InputField field) const
{
    // This is the answer for InputField::None, kept static so that a reference to it can be
    // returned. runCount is not named by any field here.
    static const std::string none;
    switch (field) {
    case calc::InputField::SupplyTemperature:
        return supplyTemperature;
    case calc::InputField::ReturnTemperature:
        return returnTemperature;
    case calc::InputField::Load:
        return load;
    case calc::InputField::Flow:
        return flow;
    case calc::InputField::Diameter:
        return diameter;
    case calc::InputField::Density:
        return density;
    case calc::InputField::Roughness:
        return roughness;
    case calc::InputField::Length:
        return length;
    case calc::InputField::Coefficient:
        return coefficient;
    case calc::InputField::None:
        break;
    }
    return none;
}

std::string& RowInputs::text(calc::InputField field)
{
    // Reuses the const switch: for every field but None, the reference points into this object.
    return const_cast<std::string&>(std::as_const(*this).text(field));
}

bool CustomLimits::valid() const
{
    // NaN and infinity fail the isfinite test, so neither counts as positive.
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    return positive(maxVelocityUpToDn50) && positive(maxVelocityAbove) && positive(maxSpecificLoss) &&
        std::isfinite(economicLow) && economicLow >= 0 && positive(maxImbalance) && maxImbalance <= 1;
}

design::LimitsProfile CustomLimits::profile() const
{
    design::LimitsProfile p;
    p.id = kCustomProfileId;
    p.nameZh = "自定义";
    // The first six listed sizes are DN15 ... DN50.
    constexpr std::size_t kUpToDn50 = 6;
    // The first six entries (DN15 to DN50) get maxVelocityUpToDn50 and every later one gets
    // maxVelocityAbove, over whatever length maxVelocity has.
    for (std::size_t i = 0; i < p.maxVelocity.size(); ++i)
        p.maxVelocity[i] = i < kUpToDn50 ? maxVelocityUpToDn50 : maxVelocityAbove;
    p.maxSpecificLoss = maxSpecificLoss;
    // A zero economicLow leaves p.economicLow as LimitsProfile sets it by default.
    if (economicLow > 0)
        p.economicLow = economicLow;
    p.maxImbalance = maxImbalance;
    p.sources = {{"custom", "用户自定义", "—"}};
    return p;
}

RowOutcome calculateRow(const RowInputs& inputs, std::string_view profileId, const CustomLimits* custom,
    std::string_view material)
{
    RowOutcome outcome;
    const calc::FlowFields flowFields{inputs.supplyTemperature, inputs.returnTemperature, inputs.load};
    try {
        // designFlow can throw a CalcFailure; outcome.flow is then never assigned and stays empty.
        if (calc::IsBlankText(inputs.flow)) {
            outcome.flowDerived = true;
            outcome.flow = calc::designFlow(flowFields);
        } else {
            outcome.flow = inputs.flow;
        }
        const calc::PipeFields pipe{outcome.flow, inputs.diameter, inputs.density, inputs.roughness,
            inputs.length, inputs.coefficient, inputs.runCount};
        // Load and temperatures are checked only for a derived flow. A failing check throws before
        // the hydraulics run.
        calc::checkRunInputs(pipe, outcome.flowDerived ? &flowFields : nullptr);
        outcome.result = calc::pipeHydraulics(pipe);
    } catch (const calc::CalcFailure& failure) {
        // Every CalcFailure, whether from the derivation, the check or the hydraulics, lands here.
        // Either result or failure is set afterwards, never both.
        outcome.failure = failure;
    }

    const detail::SeriesLabel series = detail::seriesLabel(material, inputs.diameter);
    outcome.nominalSize = series.known ? series.label : std::string();
    detail::StatusTexts status;
    if (outcome.result) {
        outcome.shown = shownResults(outcome.result->line);
        std::optional<design::LimitsProfile> customProfile;
        // Without valid custom limits no profile is passed, so sizeStatus looks the id up among
        // the built-in profiles.
        if (profileId == kCustomProfileId && custom && custom->valid())
            customProfile = custom->profile();
        // customProfile lives until the end of this block, so the pointer stays valid for the
        // call.
        status = detail::sizeStatus(
            *outcome.result, inputs.diameter, profileId, customProfile ? &*customProfile : nullptr);
    } else {
        // A derived flow that was written stays the text the failing hydraulics read.
        const calc::InputField field = outcome.failure->field();
        const std::string& fieldText =
            field == calc::InputField::Flow && outcome.flowDerived ? outcome.flow : inputs.text(field);
        status = detail::failureStatus(*outcome.failure, fieldText);
    }
    outcome.statusZh = std::move(status.zh);
    outcome.statusEn = std::move(status.en);
    // A diameter that does not calculate has its reason already; one that does is
    // flagged when its series does not have it.
    if (series.note && (outcome.result || !series.known)) {
        outcome.statusZh += series.note->zh;
        outcome.statusEn += series.note->en;
    }
    return outcome;
}

std::size_t rowTextBytes(const Row& row)
{
    const RowInputs& in = row.inputs;
    std::size_t bytes =
        row.label.size() + row.material.size() + row.upstream.size() + row.terminalDrop.size();
    // All ten inputs are counted, runCount included.
    for (const std::string* text : {&in.supplyTemperature, &in.returnTemperature, &in.load, &in.flow,
             &in.diameter, &in.density, &in.roughness, &in.length, &in.coefficient, &in.runCount})
        bytes += text->size();
    return bytes;
}

std::size_t headTextBytes(std::string_view profileId, const ReportInfo& info)
{
    return profileId.size() + info.project.size() + info.part.size() + info.designer.size() +
        info.checker.size() + info.date.size();
}

double waterColumnMetres(double kpa)
{
    // p = rho g h with p in Pa: h = kPa * 1000 / (1000 * 9.80665).
    constexpr double kGravity = 9.80665;
    // kPa × 1000 / (1000 × g) reduces to kPa / g, so 9.80665 kPa gives 1 m.
    return kpa / kGravity;
}

Sheet::Sheet(std::string profileId)
    : m_profileId(std::move(profileId))
{
}

Sheet::Sheet(std::string profileId, std::vector<Row> rows)
    : m_profileId(std::move(profileId))
    , m_rows(std::move(rows))
    , m_marks(m_rows.size())
{
    // m_marks was sized to match the rows, so recalculate can flag every row and mark the sheet
    // stale.
    recalculate();
}

void Sheet::calculate(std::size_t index, std::optional<double> summed) const
{
    // A const method that writes through the mutable m_rows and m_marks.
    Row& row = m_rows[index];
    CircuitMark& mark = m_marks[index];
    if (summed) {
        // Works on a copy, so the row's typed flow stays as entered while the run uses the
        // formatted sum.
        RowInputs inputs = row.inputs;
        inputs.flow = calc::FormatFieldNumber(*summed);
        row.outcome = calculateRow(inputs, m_profileId, custom(), row.material);
        // calculateRow saw a non-blank flow text, so flowDerived has to be set here.
        row.outcome.flowDerived = true;
        mark.summedFlow = std::move(inputs.flow);
    } else {
        row.outcome = calculateRow(row.inputs, m_profileId, custom(), row.material);
        mark.summedFlow.reset();
    }
    mark.calculated = true;
    mark.summed = summed;
    // These are the status lengths before any circuit words; worded is reset to match.
    mark.zhLength = row.outcome.statusZh.size();
    mark.enLength = row.outcome.statusEn.size();
    mark.worded = false;
    // Taken from the row's own inputs, not from the summed copy.
    mark.blankFlowAndLoad = calc::IsBlankText(row.inputs.flow) && calc::IsBlankText(row.inputs.load);
    mark.calculates = row.outcome.calculates();
    // ParseFieldNumber throws on a text that is not a number; this lambda turns that into nullopt.
    const auto number = [](std::string_view text) -> std::optional<double> {
        try {
            return calc::ParseFieldNumber(text);
        } catch (const calc::CalcFailure&) {
            return std::nullopt;
        }
    };
    // Cleared here, to be read only when the circuit needs them.
    mark.flow.reset();
    mark.density.reset();
    // A row that does not calculate adds 0 kPa.
    mark.runLoss = mark.calculates ? row.outcome.result->runLoss : 0;
    mark.length = number(row.inputs.length);
}

void Sheet::invalidate(std::size_t index)
{
    // Only edits that change a row's own outcome go through here; setLabel, setUpstream and
    // setTerminalDrop only set m_stale.
    m_marks[index].calculated = false;
    m_stale = true;
}

void Sheet::recalculate()
{
    for (CircuitMark& mark : m_marks)
        mark.calculated = false;
    m_stale = true;
}

void Sheet::setProfileId(std::string profileId)
{
    m_profileId = std::move(profileId);
    recalculate();
}

void Sheet::setCustomLimits(std::optional<CustomLimits> limits)
{
    m_custom = std::move(limits);
    // Custom limits change no outcome unless the sheet is judged by the custom profile.
    if (m_profileId == kCustomProfileId)
        recalculate();
}

void Sheet::appendRow(Row row) { insertRow(m_rows.size(), std::move(row)); }

void Sheet::insertRow(std::size_t index, Row row)
{
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
    // The new mark goes in at the same index, keeping m_marks parallel to m_rows; index must not
    // exceed size().
    m_marks.insert(m_marks.begin() + static_cast<std::ptrdiff_t>(index), CircuitMark{});
    invalidate(index);
}

void Sheet::replaceRow(std::size_t index, Row row)
{
    m_rows[index] = std::move(row);
    invalidate(index);
}

void Sheet::setInputs(std::size_t index, RowInputs inputs)
{
    m_rows[index].inputs = std::move(inputs);
    invalidate(index);
}

void Sheet::setLabel(std::size_t index, std::string label)
{
    m_rows[index].label = std::move(label);
    m_stale = true;
}

void Sheet::setMaterial(std::size_t index, std::string material)
{
    m_rows[index].material = std::move(material);
    invalidate(index);
}

void Sheet::setUpstream(std::size_t index, std::string upstream)
{
    m_rows[index].upstream = std::move(upstream);
    m_stale = true;
}

void Sheet::setTerminalDrop(std::size_t index, std::string terminalDrop)
{
    m_rows[index].terminalDrop = std::move(terminalDrop);
    m_stale = true;
}

void Sheet::setCircuitSettings(CircuitSettings settings)
{
    m_circuitSettings = settings;
    m_stale = true;
}

std::vector<Row> Sheet::removeRows(std::size_t first, std::size_t count)
{
    const auto begin = m_rows.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    // Rows are moved out in order, and the erase then drops the moved-from entries.
    std::vector<Row> removed(std::make_move_iterator(begin), std::make_move_iterator(end));
    m_rows.erase(begin, end);
    const auto marks = m_marks.begin() + static_cast<std::ptrdiff_t>(first);
    // The marks of the same range go too, so the two vectors stay aligned; the rows that remain
    // keep their calculated flags.
    m_marks.erase(marks, marks + static_cast<std::ptrdiff_t>(count));
    m_stale = true;
    return removed;
}

void Sheet::moveRow(std::size_t from, std::size_t to)
{
    const auto move = [from, to](auto& list) {
        const auto at = [&list](std::size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
        // With [a b c d e], moving 1 to 3 rotates [1,4) and gives a c d b e, while moving 3 to 1
        // gives a d b c e; equal indices change nothing.
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else if (to < from)
            std::rotate(at(to), at(from), at(from + 1));
    };
    move(m_rows);
    // The marks move with their rows, so each row keeps its own calculated state.
    move(m_marks);
    m_stale = true;
}

void Sheet::clear()
{
    m_rows.clear();
    m_marks.clear();
    m_stale = true;
}

void Sheet::recordResults()
{
    // Settling first makes the recorded lines the current ones.
    settle();
    for (Row& row : m_rows)
        row.recordedLine = row.outcome.shown.line;
}

std::size_t Sheet::changedRows() const
{
    settle();
    return static_cast<std::size_t>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.changed(); }));
}

Totals Sheet::totals() const
{
    settle();
    Totals totals;
    for (const Row& row : m_rows) {
        // A length that is not a number adds nothing; its row does not calculate either.
        totals.lengthM += calc::TryParseFieldNumber(row.inputs.length).value_or(0);
        if (row.outcome.result) {
            // Adds the unrounded runLoss, not the rounded figure of the shown line.
            totals.pressureLossKpa += row.outcome.result->runLoss;
            ++totals.calculatedRows;
        } else {
            ++totals.failedRows;
        }
    }
    totals.waterColumnM = waterColumnMetres(totals.pressureLossKpa);
    return totals;
}

std::vector<std::pair<std::size_t, std::string>> autosizedDiameters(const Sheet& sheet)
{
    std::vector<std::pair<std::size_t, std::string>> sizes;
    static const std::vector<design::LimitsProfile> builtin = design::builtinProfiles();
    std::optional<design::LimitsProfile> customProfile;
    const design::LimitsProfile* profile = nullptr;
    // With the custom id but no valid custom limits there is no profile, and the result is empty.
    if (sheet.profileId() == kCustomProfileId) {
        if (sheet.customLimits() && sheet.customLimits()->valid()) {
            customProfile = sheet.customLimits()->profile();
            profile = &*customProfile;
        }
    } else {
        profile = design::findProfile(builtin, sheet.profileId());
    }
    if (!profile)
        return sizes;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        // row() settles the sheet, so outcome.flow may be a circuit sum.
        const Row& row = sheet.row(i);
        // The flow the row is calculated with: typed, derived from the load, or the sum
        // downstream; its diameter is not needed to size it.
        const std::string& flow = row.outcome.flow;
        try {
            // The parse is used only to skip rows whose flow is not a number, such as the empty
            // flow of a failed derivation.
            calc::ParseFieldNumber(flow);
        } catch (const calc::CalcFailure&) {
            continue;
        }
        const design::PipeSeries* series = design::builtinSeriesOrDefault(row.material);
        // Rows of an unknown material get no recommendation.
        if (!series)
            continue;
        const RowInputs& in = row.inputs;
        const auto size = design::recommendSize(
            {flow, in.diameter, in.density, in.roughness, in.length, in.coefficient, in.runCount}, *profile,
            *series);
        // Skipped when there is no recommendation or the diameter already has that size's index. A
        // diameter outside the series gives -1, which never matches, so such a row always gets its
        // recommendation.
        if (!size || design::seriesSizeIndex(*series, in.diameter) == static_cast<int>(*size))
            continue;
        sizes.emplace_back(i, series->sizes[*size].diameter);
    }
    return sizes;
}

} // namespace sheet
