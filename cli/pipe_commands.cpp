/*
 * Implements the flow, run, size and materials commands. Each command reads its form inputs from
 * the parsed arguments and runs the calculation inside a try block. A calc::CalcFailure is handed
 * to reportFailure, in the requested format. On success the command writes either one JSON line or
 * readable text to the output stream. chooseSeries and chooseProfile map --material and --profile
 * to built-in entries, throwing UsageError with the known ids when nothing matches.
 */
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/form_inputs.h"
#include "cli/json_text.h"

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/pipe_hydraulics.h"
#include "calc/run_checks.h"
#include "design/limits.h"
#include "design/pipe_details.h"
#include "design/pipe_series.h"
#include "design/sizing.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

namespace {

// Returns the supply and return temperature texts as a pair only when temperaturesGiven is set,
// and nullopt otherwise; the result is passed on to pipeDetails.
std::optional<std::pair<std::string_view, std::string_view>> knownTemperatures(const FormInputs& inputs)
{
    if (!inputs.temperaturesGiven)
        return std::nullopt;
    return std::pair{inputs.supply, inputs.returnTemperature};
}

// One JSON object for the run command: the flow text as entered, the result line, the unrounded
// hydraulics from the stepped search, the exact friction factor next to the searched one, and the
// regime.
std::string runJson(const FormInputs& inputs, const design::PipeDetails& details)
{
    const calc::PipeResult& r = details.result;
    JsonObject object;
    object.text("flow", inputs.flow)
        .text("line", r.line)
        .number("velocity", r.velocity)
        .number("reynolds", r.reynolds)
        .number("lambda", r.lambda)
        .integer("passes", r.searchPasses)
        .number("lambdaExact", details.lambdaExact)
        .number("specificLoss", r.specificLoss)
        .number("runLoss", r.runLoss)
        .text("regime", details.laminar ? "laminar" : "turbulent");
    // Water properties appear only when there is a mean temperature. If there is one but realWater
    // is empty, both keys are still written as null, so the set of keys stays the same.
    if (details.meanTemperature) {
        object.number("meanTemperature", *details.meanTemperature);
        if (details.realWater) {
            object.number("waterDensity", details.realWater->density)
                .number("waterViscosity", details.realWater->kinematicViscosity);
        } else {
            object.null("waterDensity").null("waterViscosity");
        }
    }
    return object.str();
}

// Text form of the same details, written for --details. Numbers use the shortest round-trip text
// except where a fixed count of decimals is chosen.
void writeDetails(std::ostream& out, const design::PipeDetails& details)
{
    const calc::PipeResult& r = details.result;
    out << "velocity: " << shortestNumber(r.velocity) << " m/s\n"
        << "Reynolds number: " << shortestNumber(r.reynolds) << '\n'
        << "regime: " << (details.laminar ? "laminar" : "turbulent") << '\n';
    // Laminar flow takes lambda from 64/Re, so there are no search passes and no exact factor to
    // compare with. Turbulent flow shows both.
    if (details.laminar) {
        out << "friction factor: " << shortestNumber(r.lambda) << " (64/Re)\n";
    } else {
        // deviationPercent gets two decimals and a forced sign: 0.0123 becomes "+0.01".
        out << "friction factor: " << shortestNumber(r.lambda) << " (" << r.searchPasses
            << " search passes)\n"
            << "exact friction factor: " << shortestNumber(details.lambdaExact)
            << " (the search's differs by " << fixedNumber(details.deviationPercent, 2, true) << " %)\n";
    }
    out << "specific loss: " << shortestNumber(r.specificLoss) << " Pa/m\n"
        << "run loss: " << shortestNumber(r.runLoss) << " kPa\n";
    if (details.densityTemperature)
        out << "the density is that of water at " << fixedNumber(*details.densityTemperature, 2) << " °C\n";
    if (details.meanTemperature) {
        out << "mean water temperature: " << shortestNumber(*details.meanTemperature) << " °C\n";
        if (const auto& w = details.realWater) {
            out << "water there: " << fixedNumber(w->density, 3) << " kg/m3, "
                << scientificNumber(w->kinematicViscosity, 4) << " m2/s\n"
                << "specific loss with that water: " << fixedNumber(w->specificLoss, 3) << " Pa/m ("
                << fixedNumber(w->differencePercent, 2, true) << " %)\n";
        } else {
            out << "water there: outside 1 to 130 °C\n";
        }
    }
}

// JSON for the size command: one object per table row, all collected into the rows array. The
// flow, profile, material id and recommended diameter are placed around that array.
std::string sizeJson(const FormInputs& inputs, const design::LimitsProfile& profile,
    const design::PipeSeries& series, const design::SizingTable& table)
{
    JsonArray rows;
    for (const design::SizingRow& row : table.rows) {
        JsonObject object;
        object.text("dn", row.dn).text("diameter", row.diameter);
        // A negative sizeIndex means the row has no series size. Its label is then the empty
        // string, and its outer diameter and wall are null.
        if (row.sizeIndex >= 0) {
            const design::SeriesSize& size = series.sizes[static_cast<std::size_t>(row.sizeIndex)];
            object.text("label", size.label)
                .number("outerDiameter", size.outerMm)
                .number("wall", size.wallMm);
        } else {
            object.text("label", "").null("outerDiameter").null("wall");
        }
        if (row.result) {
            object.text("line", row.result->line)
                .number("velocity", row.result->velocity)
                .number("specificLoss", row.result->specificLoss)
                .number("runLoss", row.result->runLoss);
        } else {
            object.null("line").null("velocity").null("specificLoss").null("runLoss");
        }
        object.text("status", design::statusId(row.status));
        rows.json(object.str());
    }
    JsonObject object;
    object.text("flow", inputs.flow).text("profile", profile.id).text("material", series.id);
    // recommended is an index into rows and is negative when no row qualifies. The JSON gets that
    // row's diameter text, not the index.
    if (table.recommended >= 0)
        object.text("recommended", table.rows[static_cast<std::size_t>(table.recommended)].diameter);
    else
        object.null("recommended");
    object.json("rows", rows.str());
    return object.str();
}

// inputs is taken by value because each failed row writes its own diameter into it before
// failureMessage formats the message.
void writeSizeTable(std::ostream& out, FormInputs inputs, const design::LimitsProfile& profile,
    const design::PipeSeries* chosen, const design::SizingTable& table)
{
    out << "flow " << inputs.flow << " kg/h, profile " << profile.id;
    if (chosen)
        out << ", material " << chosen->id;
    out << ": ";
    if (table.recommended >= 0) {
        const design::SizingRow& best = table.rows[static_cast<std::size_t>(table.recommended)];
        out << "recommended " << best.dn << " (" << best.diameter << ")\n";
    } else {
        out << "no listed size is within the limits\n";
    }
    // Compared as text, so 2e-4 and 0.0002 count as different. For example, inputs 0.0002 against
    // a roughnessText of 0.00005 prints a note with the --roughness option that would match the
    // material.
    if (chosen && inputs.roughness != chosen->roughnessText) {
        out << "  (roughness " << inputs.roughness << " m; " << chosen->id << "'s own is "
            << chosen->roughnessText << " m: --roughness " << chosen->roughnessText << ")\n";
    }
    // Labels are counted in characters: "×" takes two bytes and one column.
    const auto columns = [](std::string_view text) {
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a multibyte
        // character counts once.
        return static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    // The starting widths 8 and 6 are floors. Each column widens to its longest entry, the
    // diameter measured in bytes and the DN label in characters.
    std::size_t diameterWidth = 8, labelWidth = 6;
    for (const design::SizingRow& row : table.rows) {
        diameterWidth = std::max(diameterWidth, row.diameter.size());
        labelWidth = std::max(labelWidth, columns(row.dn));
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const design::SizingRow& row = table.rows[i];
        const std::string_view status = design::statusId(row.status);
        // The recommended row starts with "* ". Status is padded to 13 bytes; a longer status just
        // pushes the rest right, because the subtraction is guarded against size_t underflow.
        out << (static_cast<int>(i) == table.recommended ? "* " : "  ") << row.dn
            << std::string(labelWidth - columns(row.dn), ' ') << ' ' << row.diameter
            << std::string(diameterWidth - row.diameter.size(), ' ') << "  " << status
            << std::string(status.size() < 13 ? 13 - status.size() : 0, ' ') << "  ";
        if (row.result) {
            out << row.result->line << '\n';
        } else {
            // The failure message should name this row's diameter, so inputs carries it in place
            // of the typed one.
            inputs.diameter = row.diameter;
            out << failureMessage(*row.failure, inputs) << '\n';
        }
    }
}

} // namespace

const design::PipeSeries& chooseSeries(const Arguments& args)
{
    // Without --material the default series id is looked up. An unmatched id, given or default,
    // ends in UsageError listing every built-in id, separated by commas.
    const std::string_view id = args.value(Option::Material).value_or(design::kDefaultSeriesId);
    if (const design::PipeSeries* series = design::findSeries(design::builtinSeries(), id))
        return *series;
    std::string known;
    for (const auto& series : design::builtinSeries())
        known += (known.empty() ? "" : ", ") + series.id;
    throw UsageError("unknown material '" + std::string(id) + "': " + known);
}

const design::LimitsProfile& chooseProfile(
    const Arguments& args, const std::vector<design::LimitsProfile>& all)
{
    // The profile defaults to "indoor". The returned reference points into the caller's vector, so
    // it is valid only while that vector lives.
    const std::string_view id = args.value(Option::Profile).value_or("indoor");
    if (const design::LimitsProfile* profile = design::findProfile(all, id))
        return *profile;
    std::string known;
    for (const auto& profile : all)
        known += (known.empty() ? "" : ", ") + profile.id;
    throw UsageError("unknown profile '" + std::string(id) + "': " + known);
}

int flowCommand(const Arguments& args, const Streams& streams)
{
    const FormInputs inputs = formInputs(args);
    const bool json = args.has(Option::Json);
    std::string flow;
    try {
        // designFlow computes the flow text first. implausibleFlowInput then rejects input such as
        // a negative flow by throwing it as a CalcFailure, so one catch reports both kinds of
        // failure.
        flow = calc::designFlow(inputs.flowFields());
        // The flow field shows a negative flow; the command line reports it.
        if (auto implausible = calc::implausibleFlowInput(inputs.flowFields()))
            throw *implausible;
    } catch (const calc::CalcFailure& failure) {
        // The value reportFailure returns becomes the command's exit status.
        return reportFailure(failure, inputs, json, streams);
    }
    if (json)
        streams.out << JsonObject().text("flow", flow).str() << '\n';
    else
        streams.out << flow << '\n';
    return kExitDone;
}

int runCommand(const Arguments& args, const Streams& streams)
{
    FormInputs inputs = formInputs(args);
    const bool json = args.has(Option::Json);
    std::string derivedFlow;
    design::PipeDetails details;
    try {
        // deriveFlow goes first: flowFields and pipeFields are read from inputs as deriveFlow
        // leaves them.
        deriveFlow(inputs, derivedFlow);
        const calc::FlowFields derivation = inputs.flowFields();
        // The load derivation is passed only when the flow came from a load; otherwise the pointer
        // is null.
        calc::checkRunInputs(inputs.pipeFields(), inputs.flowFromLoad ? &derivation : nullptr);
        details = design::pipeDetails(inputs.pipeFields(), knownTemperatures(inputs));
    } catch (const calc::CalcFailure& failure) {
        return reportFailure(failure, inputs, json, streams);
    }

    // With --json the --details option has no effect, since runJson always includes the detail
    // values.
    if (json) {
        streams.out << runJson(inputs, details) << '\n';
        return kExitDone;
    }
    streams.out << details.result.line << '\n';
    if (args.has(Option::Details))
        writeDetails(streams.out, details);
    return kExitDone;
}

int sizeCommand(const Arguments& args, const Streams& streams)
{
    FormInputs inputs = formInputs(args);
    // profiles stays in this scope because chooseProfile returns a reference into it.
    const std::vector<design::LimitsProfile> profiles = design::builtinProfiles();
    const design::LimitsProfile& profile = chooseProfile(args, profiles);
    const design::PipeSeries& series = chooseSeries(args);
    const bool json = args.has(Option::Json);
    std::string derivedFlow;
    design::SizingTable table;
    try {
        deriveFlow(inputs, derivedFlow);
        const calc::FlowFields derivation = inputs.flowFields();
        table = design::seriesSizingTable(
            inputs.pipeFields(), profile, series, inputs.flowFromLoad ? &derivation : nullptr);
    } catch (const calc::CalcFailure& failure) {
        return reportFailure(failure, inputs, json, streams);
    }

    // When not one listed size calculates, the fault is in an input they share
    // (the flow, the density ...): that is a failed calculation, not a table.
    const auto listed = std::find_if(
        table.rows.begin(), table.rows.end(), [](const design::SizingRow& row) { return !row.typed; });
    // Only rows from the first one whose typed flag is false onward are checked for a result; rows
    // before it do not count.
    const bool anyCalculated = std::any_of(
        listed, table.rows.end(), [](const design::SizingRow& row) { return row.result.has_value(); });
    // If none of those rows calculated and the first one holds a failure, that failure is reported
    // for the whole command, using its diameter. Otherwise the table is printed as usual.
    if (!anyCalculated && listed != table.rows.end() && listed->failure) {
        inputs.diameter = listed->diameter;
        return reportFailure(*listed->failure, inputs, json, streams);
    }

    if (json)
        streams.out << sizeJson(inputs, profile, series, table) << '\n';
    else
        writeSizeTable(streams.out, inputs, profile, args.has(Option::Material) ? &series : nullptr, table);
    return kExitDone;
}

int materialsCommand(const Arguments& args, const Streams& streams)
{
    // Lists every built-in series, either as nested JSON or as one aligned text line per series.
    const auto& all = design::builtinSeries();
    if (args.has(Option::Json)) {
        JsonArray list;
        for (const design::PipeSeries& series : all) {
            JsonArray sizes;
            for (const design::SeriesSize& size : series.sizes) {
                sizes.json(JsonObject()
                               .text("label", size.label)
                               .number("outerDiameter", size.outerMm)
                               .number("wall", size.wallMm)
                               .number("innerDiameter", size.innerMm)
                               .text("diameter", size.diameter)
                               .str());
            }
            list.json(JsonObject()
                          .text("id", series.id)
                          .text("name", series.nameZh)
                          .text("standard", series.standard)
                          .number("roughness", series.roughness)
                          .text("roughnessSource", series.roughnessSource)
                          .json("sizes", sizes.str())
                          .str());
        }
        // The list is wrapped in an object under "series" rather than written as a bare array.
        streams.out << JsonObject().json("series", list.str()).str() << '\n';
        return kExitDone;
    }
    // One line a series: id, roughness, the sizes from the smallest to the largest, name.
    const auto columns = [](std::string_view text) {
        return static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::vector<std::string> ranges;
    std::size_t idWidth = 0, roughnessWidth = 0, rangeWidth = 0;
    for (const design::PipeSeries& series : all) {
        // Each range reads like "12 sizes, A to B", with the first and last entries of sizes taken
        // as the smallest and the largest.
        ranges.push_back(std::to_string(series.sizes.size()) + " sizes, " + series.sizes.front().label +
            " to " + series.sizes.back().label);
        idWidth = std::max(idWidth, series.id.size());
        roughnessWidth = std::max(roughnessWidth, series.roughnessText.size());
        // The range is measured in characters because labels may hold ×. The id and roughness
        // texts are measured in bytes.
        rangeWidth = std::max(rangeWidth, columns(ranges.back()));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const design::PipeSeries& series = all[i];
        // Each column is padded to the widths found above. The name comes last and is not padded.
        streams.out << series.id << std::string(idWidth - series.id.size(), ' ')
                    << "  k = " << series.roughnessText << " m"
                    << std::string(roughnessWidth - series.roughnessText.size(), ' ') << "  " << ranges[i]
                    << std::string(rangeWidth - columns(ranges[i]), ' ') << "  " << series.nameZh << '\n';
    }
    return kExitDone;
}

} // namespace cli
