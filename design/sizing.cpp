#include "design/sizing.h"

#include "calc/number_text.h"

namespace design {
namespace {

constexpr double kCriticalReynolds = 2320;

std::optional<double> number(std::string_view text)
{
    try {
        return calc::ParseFieldNumber(text);
    } catch (const calc::CalcFailure&) {
        return std::nullopt;
    }
}

bool withinMaxima(const calc::PipeResult& r, double maxVelocity, const LimitsProfile& profile)
{
    return r.velocity <= maxVelocity && r.specificLoss <= profile.maxSpecificLoss;
}

SizeStatus statusFor(const calc::PipeResult& r, double maxVelocity, const LimitsProfile& profile)
{
    if (r.velocity > maxVelocity)
        return SizeStatus::VelocityOver;
    if (r.specificLoss > profile.maxSpecificLoss)
        return SizeStatus::LossOver;
    if (r.reynolds < kCriticalReynolds)
        return SizeStatus::Laminar;
    if (profile.economicLow && r.specificLoss < *profile.economicLow)
        return SizeStatus::LossUnder;
    return SizeStatus::Within;
}

SizingRow calculate(const calc::PipeFields& fields, std::string_view diameter)
{
    SizingRow row;
    row.diameter = std::string(diameter);
    calc::PipeFields f = fields;
    f.diameter = row.diameter;
    try {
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

SizeStatus sizeStatus(const calc::PipeResult& result, std::size_t dnIndex, const LimitsProfile& profile)
{
    return statusFor(result, profile.maxVelocity.at(dnIndex), profile);
}

SizingTable sizingTable(const calc::PipeFields& fields, const LimitsProfile& profile)
{
    SizingTable table;
    const auto sizes = listedDiameters();
    const std::optional<double> typed = number(fields.diameter);

    bool inList = false;
    for (const ListedDiameter& size : sizes)
        inList = inList || (typed && *typed == calc::ParseFieldNumber(size.text));
    if (!inList) {
        SizingRow row = calculate(fields, fields.diameter);
        row.typed = true;
        row.current = true;
        if (row.result)
            row.status = statusFor(*row.result, maxVelocityNear(profile, *typed), profile);
        table.rows.push_back(std::move(row));
    }

    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SizingRow row = calculate(fields, sizes[i].text);
        row.dn = std::string(sizes[i].dn);
        row.current = typed && *typed == calc::ParseFieldNumber(sizes[i].text);
        if (row.result) {
            row.status = sizeStatus(*row.result, i, profile);
            if (table.recommended < 0 && withinMaxima(*row.result, profile.maxVelocity[i], profile))
                table.recommended = int(table.rows.size());
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace design
