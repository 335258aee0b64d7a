/*
 * Builds the sizing table: each size of a series is run through calc::checkRunInputs and
 * calc::pipeHydraulics with only the diameter changed, then graded against a limits profile.
 * statusFor grades one result in a fixed order of precedence, taking the velocity maximum from the
 * nearest listed steel size. withinMaxima is the single test behind both the status and the
 * recommendation. sizingTable is seriesSizingTable over the first built-in series, and
 * recommendSize repeats the same test without building rows.
 */
#include "design/sizing.h"

#include "calc/number_text.h"
#include "calc/run_checks.h"
#include "design/pipe_series.h"

namespace design {
namespace {

constexpr double kCriticalReynolds = 2320;

SizeStatus statusFor(const calc::PipeResult& r, double maxVelocity, const LimitsProfile& profile)
{
    // The maxima are checked before the laminar and economic tests, so a laminar run above a
    // maximum shows as over.
    const WithinMaxima within = withinMaxima(r, maxVelocity, profile);
    if (!within.velocity)
        return SizeStatus::VelocityOver;
    if (!within.specificLoss)
        return SizeStatus::LossOver;
    if (r.reynolds < kCriticalReynolds)
        return SizeStatus::Laminar;
    // Only the low end of the economic range matters here; a profile without one never yields
    // LossUnder.
    if (profile.economicLow && r.specificLoss < *profile.economicLow)
        return SizeStatus::LossUnder;
    return SizeStatus::Within;
}

SizingRow calculate(
    const calc::PipeFields& fields, std::string_view diameter, const calc::FlowFields* derivedFrom)
{
    SizingRow row;
    row.diameter = std::string(diameter);
    // A copy, so the caller's fields keep their own diameter.
    calc::PipeFields f = fields;
    f.diameter = row.diameter;
    try {
        // Implausible inputs are refused before the calculation and land, like calculation
        // failures, in row.failure; other exception types propagate.
        calc::checkRunInputs(f, derivedFrom);
        row.result = calc::pipeHydraulics(f);
    } catch (const calc::CalcFailure& failure) {
        row.failure = failure;
    }
    return row;
}

} // namespace

std::string_view statusId(SizeStatus status)
{
    switch (status) {
    case SizeStatus::Failed:
        return "failed";
    case SizeStatus::VelocityOver:
        return "velocity-over";
    case SizeStatus::LossOver:
        return "loss-over";
    case SizeStatus::Laminar:
        return "laminar";
    case SizeStatus::LossUnder:
        return "loss-under";
    case SizeStatus::Within:
        return "within";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::string_view statusTextZh(SizeStatus status)
{
    switch (status) {
    case SizeStatus::Failed:
        return "计算失败";
    case SizeStatus::VelocityOver:
        return "流速超限";
    case SizeStatus::LossOver:
        return "比摩阻超限";
    case SizeStatus::Laminar:
        return "层流";
    case SizeStatus::LossUnder:
        return "比摩阻偏小";
    case SizeStatus::Within:
        return "符合";
    }
    return "";
}

WithinMaxima withinMaxima(const calc::PipeResult& result, double maxVelocity, const LimitsProfile& profile)
{
    // Both tests use <=, so a value exactly at its maximum is within.
    return {result.velocity <= maxVelocity, result.specificLoss <= profile.maxSpecificLoss};
}

SizeStatus sizeStatus(const calc::PipeResult& result, std::size_t dnIndex, const LimitsProfile& profile)
{
    // at() throws std::out_of_range for a dnIndex past the list.
    return statusFor(result, profile.maxVelocity.at(dnIndex), profile);
}

SizeStatus sizeStatusNear(const calc::PipeResult& result, double diameter, const LimitsProfile& profile)
{
    return statusFor(result, maxVelocityNear(profile, diameter), profile);
}

SizingTable sizingTable(
    const calc::PipeFields& fields, const LimitsProfile& profile, const calc::FlowFields* derivedFrom)
{
    // The first built-in series stands for the form's list, and its labels become the rows' dn.
    return seriesSizingTable(fields, profile, builtinSeries().front(), derivedFrom);
}

SizingTable seriesSizingTable(const calc::PipeFields& fields, const LimitsProfile& profile,
    const PipeSeries& series, const calc::FlowFields* derivedFrom)
{
    SizingTable table;
    // The index is -1 when the typed text is not a number or equals no size; the typed row is then
    // added above the sizes.
    const int typedIndex = seriesSizeIndex(series, fields.diameter);
    if (typedIndex < 0) {
        // A text that is not a number still gets a row; its calculation fails and the status stays
        // Failed.
        SizingRow row = calculate(fields, fields.diameter, derivedFrom);
        row.typed = true;
        row.current = true;
        // A row that calculated read its diameter as a number.
        if (row.result)
            row.status = sizeStatusNear(*row.result, calc::ParseFieldNumber(fields.diameter), profile);
        table.rows.push_back(std::move(row));
    }

    for (std::size_t i = 0; i < series.sizes.size(); ++i) {
        const SeriesSize& size = series.sizes[i];
        SizingRow row = calculate(fields, size.diameter, derivedFrom);
        row.dn = size.label;
        row.sizeIndex = int(i);
        row.current = typedIndex == int(i);
        if (row.result) {
            // The diameter the row was computed with, as the sheet's status reads it.
            const double maxVelocity = maxVelocityNear(profile, calc::ParseFieldNumber(size.diameter));
            row.status = statusFor(*row.result, maxVelocity, profile);
            // recommended indexes rows, so with a typed row on top the first size sits at index 1.
            // Only the maxima count, so a laminar or loss-under row can be recommended, as DN32 is
            // at flow 1000 under the indoor profile.
            if (table.recommended < 0 && withinMaxima(*row.result, maxVelocity, profile).both())
                table.recommended = int(table.rows.size());
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::optional<std::size_t> recommendSize(const calc::PipeFields& fields, const LimitsProfile& profile,
    const PipeSeries& series, const calc::FlowFields* derivedFrom)
{
    // Sizes are tried in series order and the first that fits is returned, as an index into
    // series.sizes rather than into a table's rows; no typed row is involved.
    for (std::size_t i = 0; i < series.sizes.size(); ++i) {
        const SeriesSize& size = series.sizes[i];
        const SizingRow row = calculate(fields, size.diameter, derivedFrom);
        if (row.result &&
            withinMaxima(
                *row.result, maxVelocityNear(profile, calc::ParseFieldNumber(size.diameter)), profile)
                .both())
            return i;
    }
    return std::nullopt;
}

} // namespace design
