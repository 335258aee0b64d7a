#pragma once

// The two columns of a row that other parts of the program judge: the nominal size
// of a listed diameter with the run's status against a limits profile, and the
// reason a run does not calculate. Kept apart from the sheet's own logic.

#include "calc/calc_failure.h"
#include "calc/pipe_hydraulics.h"
#include "design/limits.h"

#include <optional>
#include <string>
#include <string_view>

namespace sheet::detail {

// "DN50" for a list index (design::listedDiameterIndex), "" for -1.
std::string nominalSize(int listedIndex);

struct StatusTexts {
    std::string zh;
    std::string en;
};

// How a calculated run stands against the profile with this id (design::sizeStatusNear):
// a listed diameter against its own size's limits, a typed one against those of the
// listed size nearest to it; empty texts for an unknown profile. The English text is
// the status id ("within", "velocity-over", ...). `custom`, when given, is the
// profile itself, whatever the id.
StatusTexts sizeStatus(const calc::PipeResult& result, std::string_view diameter, std::string_view profileId,
    const design::LimitsProfile* custom = nullptr);

// The label a row's pipe series gives its diameter, and what the status says after
// itself when the series does not have it. For steel-form (or "") that is the form
// list's nominal size, and nothing is said of a typed diameter, as before materials.
//   "ppr-s3.2", "0.018" -> {"dn25×3.5", known, no note}
//   "ppr-s3.2", "0.02"  -> {"", known, "；管径不是“PP-R 管 S3.2”的规格" / "; not a size of ppr-s3.2"}
//   "pvc", "0.02"       -> {"", unknown, "；未知管材 pvc" / "; unknown material pvc"}
struct SeriesLabel {
    std::string label;
    bool known = true;
    std::optional<StatusTexts> note;
};
SeriesLabel seriesLabel(std::string_view material, std::string_view diameter);

// Why a run does not calculate; fieldText is the text of the input the failure names.
StatusTexts failureStatus(const calc::CalcFailure& failure, std::string_view fieldText);

} // namespace sheet::detail
