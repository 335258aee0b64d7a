#pragma once

#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"
#include "design/limits.h"
#include "design/sizing.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace design {

// One size of a pipe series, in millimetres as its standard writes it.
struct SeriesSize {
    std::string label;    // as the trade writes it: "DN20", "dn25×3.5", "1620", "22×1.2"
    double outerMm = 0;   // outer diameter
    double wallMm = 0;    // wall thickness
    double innerMm = 0;   // inner diameter: outer - 2 * wall
    std::string diameter; // the inner diameter in metres as the form's field takes it: "0.0181"
    // Where the standard's table gives another wall than ISO 4065's relation: why
    // the table's value is kept, and where it was taken from; "" elsewhere.
    std::string tableNote;
};

// A material and pressure series: its sizes and the roughness used for design.
struct PipeSeries {
    std::string id;              // "steel-form", "ppr-s3.2", ...
    std::string nameZh;          // "PP-R 管 S3.2"
    std::string standard;        // the standard and table the sizes follow, with the source of the values
    double roughness = 0;        // m
    std::string roughnessText;   // the roughness as the roughness field takes it: "7E-06"
    std::string roughnessSource; // where the roughness comes from (Chinese, as shown)
    std::optional<double> pressureSeries; // S of ISO 4065 for the plastics series
    std::optional<double> minimumWallMm;  // the smallest wall the standard allows, where it sets one
    std::vector<SeriesSize> sizes;        // ascending inner diameter
};

inline constexpr std::string_view kDefaultSeriesId = "steel-form";

// The series kept in design/pipe_series.json (embedded at build time), read once;
// the first is steel-form, the form's own list of welded steel pipes.
const std::vector<PipeSeries>& builtinSeries();

// Reads series from the JSON text of pipe_series.json's form. Every series needs an
// id (used once), a name, a standard, a positive roughness with its source and at
// least one size with a label and positive outer diameter, wall and inner diameter.
// Throws std::runtime_error naming the series and what is missing or wrong.
std::vector<PipeSeries> parseSeries(std::string_view json);

// The series with the given id, or nullptr.
const PipeSeries* findSeries(const std::vector<PipeSeries>& series, std::string_view id);

// The built-in series a row's material names: an empty id is steel-form; an
// unknown id gives nullptr.
const PipeSeries* builtinSeriesOrDefault(std::string_view id);

// The index of the size whose inner diameter equals the diameter text in value, or
// -1 (no such size, or not a number).
//   ppr-s3.2, "0.0144" -> 0 (dn20×2.8)      ppr-s3.2, ".0144" -> 0      "0.015" -> -1
int seriesSizeIndex(const PipeSeries& series, std::string_view diameter);

// The sizing table over a series' sizes, as sizingTable over the form's list: each
// row computed with the fields and only the diameter replaced by the size's text; a
// diameter text not equal in value to a size gets its own row on top. The velocity
// limits, given per steel nominal size, apply to each size through the listed steel
// size nearest in inner diameter. Rows carry the size's label as dn and its index.
// Inputs are judged as sizingTable judges them.
SizingTable seriesSizingTable(const calc::PipeFields& fields, const LimitsProfile& profile,
    const PipeSeries& series, const calc::FlowFields* derivedFrom = nullptr);

// The size of the series to choose for the run: the smallest whose unrounded velocity
// and specific loss are within the profile's maxima (velocity through the nearest
// listed steel size), computed with the fields (fields.diameter is not read); nullopt
// when none is, or the run does not calculate with any, or its inputs are implausible
// (calc::implausibleInput, with `derivedFrom` as sizingTable takes it). The index is
// into series.sizes.
//   flow "1000" and the form's other initial texts, indoor profile:
//       steel-form -> DN32 (index 3)      ppr-s3.2 -> dn40×5.5 (index 4)
std::optional<std::size_t> recommendSize(const calc::PipeFields& fields, const LimitsProfile& profile,
    const PipeSeries& series, const calc::FlowFields* derivedFrom = nullptr);

} // namespace design
