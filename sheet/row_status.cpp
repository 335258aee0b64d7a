/*
 * Turns a run's result, diameter text and material into the texts of a row's nominal-size and
 * status columns. sizeStatus picks the custom profile when one is given, or else a built-in one by
 * id, and judges the result against the listed size nearest the parsed diameter. seriesLabel looks
 * the material up among the built-in pipe series and either labels the diameter or builds a
 * bilingual note saying why it cannot. failureStatus words a calculation failure in both
 * languages.
 */
#include "sheet/row_status.h"

#include "calc/failure_reason.h"
#include "calc/number_text.h"
#include "design/limits.h"
#include "design/pipe_series.h"
#include "design/pipe_sizes.h"
#include "design/sizing.h"

#include <optional>
#include <vector>

namespace sheet::detail {

std::string nominalSize(int listedIndex)
{
    // A negative index, such as the -1 for a diameter outside the form's list, gives an empty
    // label; any other index is taken to lie inside listedDiameters.
    if (listedIndex < 0)
        return {};
    return std::string(design::listedDiameters()[static_cast<std::size_t>(listedIndex)].dn);
}

StatusTexts sizeStatus(const calc::PipeResult& result, std::string_view diameter, std::string_view profileId,
    const design::LimitsProfile* custom)
{
    // The built-in profiles are built on the first call and reused by every later one.
    static const std::vector<design::LimitsProfile> profiles = design::builtinProfiles();
    const design::LimitsProfile* profile = custom ? custom : design::findProfile(profiles, profileId);
    if (!profile)
        return {};
    // A run that calculated read its diameter as a number; a typed one is held to the
    // limits of the listed size nearest to it, as the sizing table holds it.
    const std::optional<double> d = calc::TryParseFieldNumber(diameter);
    // A diameter text that is not a number gives no status, even when a profile was found.
    if (!d)
        return {};
    const design::SizeStatus status = design::sizeStatusNear(result, *d, *profile);
    return {std::string(design::statusTextZh(status)), std::string(design::statusId(status))};
}

SeriesLabel seriesLabel(std::string_view material, std::string_view diameter)
{
    SeriesLabel out;
    const design::PipeSeries* series = design::builtinSeriesOrDefault(material);
    if (!series) {
        out.known = false;
        out.note =
            StatusTexts{"；未知管材 " + std::string(material), "; unknown material " + std::string(material)};
        return out;
    }
    // In the default series the label comes from the form's list: a diameter outside it gets an
    // empty label and no note.
    if (series->id == design::kDefaultSeriesId) {
        out.label = nominalSize(design::listedDiameterIndex(diameter));
        return out;
    }
    const int index = design::seriesSizeIndex(*series, diameter);
    // An index of -1 means the series lacks this diameter, so the label stays empty and the note
    // says so.
    if (index >= 0) {
        out.label = series->sizes[static_cast<std::size_t>(index)].label;
    } else {
        out.note = StatusTexts{"；管径不是“" + series->nameZh + "”的规格", "; not a size of " + series->id};
    }
    return out;
}

StatusTexts failureStatus(const calc::CalcFailure& failure, std::string_view fieldText)
{
    return {calc::failureMessageZh(failure, fieldText), calc::failureMessageEn(failure, fieldText)};
}

} // namespace sheet::detail
