#include "sheet/sheet.h"

#include "calc/design_flow.h"
#include "calc/number_text.h"
#include "calc/run_checks.h"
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
    return {between(line, "V=", "M/S"), between(line, "   R=", "Pa/M"), between(line, "    P=", "KPa"),
        std::string(line)};
}

const std::string& RowInputs::text(calc::InputField field) const
{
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
    return const_cast<std::string&>(std::as_const(*this).text(field));
}

bool CustomLimits::valid() const
{
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    return positive(maxVelocityUpToDn50) && positive(maxVelocityAbove) && positive(maxSpecificLoss) &&
        std::isfinite(economicLow) && economicLow >= 0;
}

design::LimitsProfile CustomLimits::profile() const
{
    design::LimitsProfile p;
    p.id = kCustomProfileId;
    p.nameZh = "自定义";
    // The first six listed sizes are DN15 ... DN50.
    constexpr std::size_t kUpToDn50 = 6;
    for (std::size_t i = 0; i < p.maxVelocity.size(); ++i)
        p.maxVelocity[i] = i < kUpToDn50 ? maxVelocityUpToDn50 : maxVelocityAbove;
    p.maxSpecificLoss = maxSpecificLoss;
    if (economicLow > 0)
        p.economicLow = economicLow;
    p.sources = {{"custom", "用户自定义", "—"}};
    return p;
}

RowOutcome calculateRow(const RowInputs& inputs, std::string_view profileId, const CustomLimits* custom,
    std::string_view material)
{
    RowOutcome outcome;
    const calc::FlowFields flowFields{inputs.supplyTemperature, inputs.returnTemperature, inputs.load};
    try {
        if (calc::IsBlankText(inputs.flow)) {
            outcome.flowDerived = true;
            outcome.flow = calc::designFlow(flowFields);
        } else {
            outcome.flow = inputs.flow;
        }
        const calc::PipeFields pipe{outcome.flow, inputs.diameter, inputs.density, inputs.roughness,
            inputs.length, inputs.coefficient, inputs.runCount};
        calc::checkRunInputs(pipe, outcome.flowDerived ? &flowFields : nullptr);
        outcome.result = calc::pipeHydraulics(pipe);
    } catch (const calc::CalcFailure& failure) {
        outcome.failure = failure;
    }

    const detail::SeriesLabel series = detail::seriesLabel(material, inputs.diameter);
    outcome.nominalSize = series.known ? series.label : std::string();
    detail::StatusTexts status;
    if (outcome.result) {
        outcome.shown = shownResults(outcome.result->line);
        std::optional<design::LimitsProfile> customProfile;
        if (profileId == kCustomProfileId && custom && custom->valid())
            customProfile = custom->profile();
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
    std::size_t bytes = row.label.size() + row.material.size();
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
    return kpa / kGravity;
}

Sheet::Sheet(std::string profileId)
    : m_profileId(std::move(profileId))
{
}

Sheet::Sheet(std::string profileId, std::vector<Row> rows)
    : m_profileId(std::move(profileId))
    , m_rows(std::move(rows))
{
    recalculate();
}

void Sheet::recalculate()
{
    for (Row& row : m_rows)
        row.outcome = calculateRow(row.inputs, m_profileId, custom(), row.material);
}

void Sheet::setProfileId(std::string profileId)
{
    m_profileId = std::move(profileId);
    recalculate();
}

void Sheet::setCustomLimits(std::optional<CustomLimits> limits)
{
    m_custom = std::move(limits);
    if (m_profileId == kCustomProfileId)
        recalculate();
}

void Sheet::appendRow(Row row)
{
    row.outcome = calculateRow(row.inputs, m_profileId, custom(), row.material);
    m_rows.push_back(std::move(row));
}

void Sheet::insertRow(std::size_t index, Row row)
{
    row.outcome = calculateRow(row.inputs, m_profileId, custom(), row.material);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
}

void Sheet::replaceRow(std::size_t index, Row row)
{
    row.outcome = calculateRow(row.inputs, m_profileId, custom(), row.material);
    m_rows[index] = std::move(row);
}

void Sheet::setInputs(std::size_t index, RowInputs inputs)
{
    Row& row = m_rows[index];
    row.inputs = std::move(inputs);
    row.outcome = calculateRow(row.inputs, m_profileId, custom(), row.material);
}

void Sheet::setLabel(std::size_t index, std::string label) { m_rows[index].label = std::move(label); }

void Sheet::setMaterial(std::size_t index, std::string material)
{
    Row& row = m_rows[index];
    row.material = std::move(material);
    row.outcome = calculateRow(row.inputs, m_profileId, custom(), row.material);
}

std::vector<Row> Sheet::removeRows(std::size_t first, std::size_t count)
{
    const auto begin = m_rows.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    std::vector<Row> removed(std::make_move_iterator(begin), std::make_move_iterator(end));
    m_rows.erase(begin, end);
    return removed;
}

void Sheet::moveRow(std::size_t from, std::size_t to)
{
    const auto at = [this](std::size_t i) { return m_rows.begin() + static_cast<std::ptrdiff_t>(i); };
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else if (to < from)
        std::rotate(at(to), at(from), at(from + 1));
}

void Sheet::recordResults()
{
    for (Row& row : m_rows)
        row.recordedLine = row.outcome.shown.line;
}

std::size_t Sheet::changedRows() const
{
    return static_cast<std::size_t>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.changed(); }));
}

Totals Sheet::totals() const
{
    Totals totals;
    for (const Row& row : m_rows) {
        // A length that is not a number adds nothing; its row does not calculate either.
        totals.lengthM += calc::TryParseFieldNumber(row.inputs.length).value_or(0);
        if (row.outcome.result) {
            totals.pressureLossKpa += row.outcome.result->runLoss;
            ++totals.calculatedRows;
        } else {
            ++totals.failedRows;
        }
    }
    totals.waterColumnM = waterColumnMetres(totals.pressureLossKpa);
    return totals;
}

} // namespace sheet
