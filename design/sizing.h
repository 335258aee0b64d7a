#pragma once

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"
#include "design/limits.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace design {

// A size's standing against a limits profile. When several apply, the first in
// this order is the status.
enum class SizeStatus {
    Failed,       // the calculation failed for this size
    VelocityOver, // the velocity is above the size's maximum
    LossOver,     // the specific loss is above the maximum
    Laminar,      // Re below 2320: the pipe is far too large for the flow
    LossUnder,    // the specific loss is below the economic range (advice only)
    Within,       // within every limit
};

// "failed", "velocity-over", "loss-over", "laminar", "loss-under", "within".
std::string_view statusId(SizeStatus status);
// The status as the assistant shows it: "计算失败", "流速超限", ... (UTF-8).
std::string_view statusTextZh(SizeStatus status);

// One row of the sizing table: one diameter computed with the form's other fields.
struct SizingRow {
    std::string dn;       // "DN65", or the series' label ("dn25×3.5"); "" for a typed diameter
    int sizeIndex = -1;   // index into the list (or the series' sizes); -1 for a typed diameter
    std::string diameter; // the diameter text computed with: the list's text, or the typed one
    bool typed = false;   // a typed diameter that is not in the list (the table's first row)
    bool current = false; // the form's diameter text is this diameter (equal in value)
    std::optional<calc::PipeResult> result;   // set when the calculation succeeded
    std::optional<calc::CalcFailure> failure; // set when it failed (or its inputs are implausible)
    SizeStatus status = SizeStatus::Failed;
};

struct SizingTable {
    std::vector<SizingRow> rows;
    // Index into rows of the recommended size: the smallest listed size whose
    // unrounded velocity and specific loss are within the profile's maxima; -1 if none.
    // A series' table (design/pipe_series.h) recommends the same way among its sizes.
    int recommended = -1;
};

// Whether a calculated run is within a size's maxima, each on its own: the unrounded
// velocity not above maxVelocity (m/s) and the unrounded specific loss not above the
// profile's maximum (Pa/m). A value exactly at its maximum is within. The status and
// the recommendation both judge by this.
struct WithinMaxima {
    bool velocity = false;
    bool specificLoss = false;
    bool both() const { return velocity && specificLoss; }
};
WithinMaxima withinMaxima(const calc::PipeResult& result, double maxVelocity, const LimitsProfile& profile);

// The status of one calculated run of listed size dnIndex (into listedDiameters()).
SizeStatus sizeStatus(const calc::PipeResult& result, std::size_t dnIndex, const LimitsProfile& profile);

// The status of one calculated run of inner diameter `diameter` (m), held to the
// limits of the listed size nearest to it (nearestListedIndex): a listed diameter to
// its own, a typed one as the sizing table holds it.
SizeStatus sizeStatusNear(const calc::PipeResult& result, double diameter, const LimitsProfile& profile);

// One row per listed diameter, in list order, each computed with
// calc::pipeHydraulics on the fields with only the diameter replaced by the list's
// text, so a row's result line is the line the form shows after that diameter is
// chosen. fields.diameter is the form's diameter text: when it is not equal in
// value to a list entry (or is not a number at all), it gets its own row on top,
// checked against the limits of the nearest listed size. Each row's inputs are
// judged first (calc::implausibleInput): a negative flow fails every row, a
// diameter that is not above zero its own. `derivedFrom`, for a flow derived from
// the load, are the texts it came from (a supply temperature not above the return
// one fails every row); nullptr for a typed flow.
//
//   flow "1000" with the form's other initial texts (".01575", "983.25", "0.0002", ...):
//       indoor: DN15 velocity-over (1.45 m/s), DN20 and DN25 loss-over (572.49 and
//       159.58 Pa/m), DN32 loss-under (37.03 Pa/m) and recommended, ... DN600 laminar;
//       network-branch: DN25 within and recommended.
SizingTable sizingTable(const calc::PipeFields& fields, const LimitsProfile& profile,
    const calc::FlowFields* derivedFrom = nullptr);

} // namespace design
