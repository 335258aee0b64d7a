/*
 * Implements the recompute command. It reads one operand file, as CSV when the extension is .csv
 * and as a sheet file otherwise, and applies an explicit --profile. It then checks the
 * recalculated rows against their stored results. Without a check, it optionally autosizes
 * diameters and writes the sheet either to the --to file, in the format its extension names, or to
 * standard output in the input's format. Option conflicts raise UsageError before the file is
 * read. Read and save errors go to the error stream and give kExitFailed.
 */
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/excel_writer.h"
#include "cli/json_text.h"

#include "design/limits.h"
#include "design/pipe_series.h"
#include "sheet/csv.h"
#include "sheet/file_error.h"
#include "sheet/file_io.h"
#include "sheet/sheet.h"
#include "sheet/sheet_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

namespace cli {

namespace {

// Sheet and Csv serve for both input and output; Xlsx and Json serve only as --to targets.
enum class Format { Sheet, Csv, Xlsx, Json };

// A file name as given on the command line (UTF-8) as a path, on every platform.
std::filesystem::path pathOf(std::string_view utf8)
{
    // Going through u8string keeps non-ASCII names intact where the native narrow encoding is not
    // UTF-8, as on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string lowerExtension(std::string_view name)
{
    std::string extension = pathOf(name).extension().string();
    // Only ASCII letters are lowered, so .CSV and .Csv match .csv; other bytes pass through
    // unchanged.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension;
}

// What the file is read as: a CSV by its extension, a sheet file otherwise.
Format inputFormat(std::string_view name)
{
    return lowerExtension(name) == ".csv" ? Format::Csv : Format::Sheet;
}

Format outputFormat(std::string_view name)
{
    // An unknown extension, or none at all, is a usage error rather than falling back to a default
    // format.
    const std::string extension = lowerExtension(name);
    if (extension == sheet::kFileSuffix)
        return Format::Sheet;
    if (extension == ".csv")
        return Format::Csv;
    if (extension == ".xlsx")
        return Format::Xlsx;
    if (extension == ".json")
        return Format::Json;
    throw UsageError(
        "'--to' names a file ending in .pipecalc, .csv, .xlsx or .json, not '" + std::string(name) + "'");
}

// An empty text becomes JSON null; this is used for a row's flow.
std::string optionalText(const std::string& text) { return text.empty() ? "null" : jsonString(text); }

// The recalculated sheet for programs: every row's label, its material (steel-form
// where none was chosen) and nominal size, the flow the hydraulics
// read, the result line and unrounded results (null where the row does not
// calculate), its status, and whether it differs from the results stored with it;
// then the totals and the circuit.
std::string recomputeJson(const sheet::Sheet& sheet)
{
    JsonArray rows;
    for (const sheet::Row& row : sheet.rows()) {
        const sheet::RowOutcome& outcome = row.outcome;
        JsonObject object;
        object.text("label", row.label)
            .text(
                "material", row.material.empty() ? design::kDefaultSeriesId : std::string_view(row.material))
            .text("nominalSize", outcome.nominalSize)
            .json("flow", optionalText(outcome.flow));
        if (outcome.result) {
            object.text("line", outcome.result->line)
                .number("velocity", outcome.result->velocity)
                .number("specificLoss", outcome.result->specificLoss)
                .number("runLoss", outcome.result->runLoss);
        } else {
            object.null("line").null("velocity").null("specificLoss").null("runLoss");
        }
        // changed goes in through json() as a literal true or false, since JsonObject has no
        // boolean method.
        object.text("status", outcome.statusEn).json("changed", row.changed() ? "true" : "false");
        rows.json(object.str());
    }
    // The totals object follows the rows, and the circuit text from circuitJson follows the
    // totals.
    const sheet::Totals totals = sheet.totals();
    JsonObject sums;
    sums.number("length", totals.lengthM)
        .number("pressureLoss", totals.pressureLossKpa)
        .number("waterColumn", totals.waterColumnM)
        .integer("calculatedRows", static_cast<long long>(totals.calculatedRows))
        .integer("failedRows", static_cast<long long>(totals.failedRows));
    return JsonObject()
        .text("profile", sheet.profileId())
        .json("rows", rows.str())
        .json("totals", sums.str())
        .json("circuit", circuitJson(sheet))
        .str();
}

// Each format has its own writer, and the JSON form is saved through saveFileAtomically with a
// trailing newline. Returns the write error, or nullopt on success.
std::optional<sheet::WriteError> save(
    const sheet::Sheet& sheet, Format format, const std::filesystem::path& path)
{
    switch (format) {
    case Format::Sheet:
        return sheet::saveSheetFile(sheet, path);
    case Format::Csv:
        return sheet::saveCsvFile(sheet, path);
    case Format::Xlsx:
        return saveExcelFile(sheet, path);
    case Format::Json:
        return sheet::saveFileAtomically(path, recomputeJson(sheet) + "\n");
    }
    // Reached only for a Format value outside the four enumerators.
    return std::nullopt;
}

// A result line, for --check: the line, or that the run does not calculate.
std::string shownText(const std::string& line) { return line.empty() ? std::string("no result") : line; }

// Prints each row whose stored result differs from the recalculated one, numbering rows from 1 and
// quoting the label as a JSON string. Any difference gives a summary on the error stream and
// kExitFailed.
int check(const sheet::Sheet& sheet, std::string_view file, const Streams& streams)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        const sheet::Row& row = sheet.row(i);
        if (!row.changed())
            continue;
        ++differing;
        streams.out << "row " << i + 1 << " " << jsonString(row.label) << ": stored "
                    << shownText(*row.recordedLine) << ", now " << shownText(row.outcome.shown.line);
        if (!row.outcome.calculates())
            streams.out << " (" << row.outcome.statusEn << ")";
        streams.out << '\n';
    }
    if (differing == 0)
        return kExitDone;
    streams.err << kProgramName << ": " << file << ": " << differing << " of " << sheet.size()
                << " rows differ from their stored results\n";
    return kExitFailed;
}

} // namespace

std::optional<sheet::Sheet> readSheetOperand(const Arguments& args, const Streams& streams)
{
    // The first operand is the file. A given --profile is checked against the built-in profiles
    // before the file is read.
    const std::string_view file = args.operands.front();
    std::optional<std::string> profile;
    if (args.has(Option::Profile))
        profile = chooseProfile(args, design::builtinProfiles()).id;
    sheet::ReadResult read = inputFormat(file) == Format::Csv
        ? sheet::readCsvFile(pathOf(file), profile.value_or(std::string(sheet::kDefaultProfileId)))
        : sheet::readSheetFile(pathOf(file));
    if (!read) {
        streams.err << kProgramName << ": " << read.error().messageEn() << '\n';
        return std::nullopt;
    }
    sheet::Sheet sheet = std::move(read).sheet();
    if (profile && *profile != sheet.profileId())
        sheet.setProfileId(*profile);
    return sheet;
}

int recomputeCommand(const Arguments& args, const Streams& streams)
{
    const std::string_view file = args.operands.front();
    const Format input = inputFormat(file);
    const bool checking = args.has(Option::Check);
    // These conflicts are checked before reading, so a bad combination fails without touching the
    // file.
    if (checking && args.has(Option::To))
        throw UsageError("give either '--to' or '--check', not both");
    if (checking && args.has(Option::Autosize))
        throw UsageError("give either '--autosize' or '--check', not both");
    if (checking && input == Format::Csv)
        throw UsageError("'--check' needs a .pipecalc file: a CSV keeps no results to compare");
    const bool toFile = args.has(Option::To);
    // With --to the output format comes from that file name; otherwise it follows the input
    // format.
    const Format output = toFile ? outputFormat(*args.value(Option::To)) : input;

    std::optional<sheet::Sheet> read = readSheetOperand(args, streams);
    if (!read)
        return kExitFailed;
    sheet::Sheet& sheet = *read;
    // --check returns here, before any autosizing or writing.
    if (checking)
        return check(sheet, file, streams);
    if (args.has(Option::Autosize)) {
        // Each autosized diameter replaces only that row's diameter, but setInputs is given the
        // row's whole inputs record.
        for (auto& [index, diameter] : sheet::autosizedDiameters(sheet)) {
            sheet::RowInputs inputs = sheet.row(index).inputs;
            inputs.diameter = std::move(diameter);
            sheet.setInputs(index, std::move(inputs));
        }
    }
    if (toFile) {
        if (const auto error = save(sheet, output, pathOf(*args.value(Option::To)))) {
            streams.err << kProgramName << ": " << error->messageEn() << '\n';
            return kExitFailed;
        }
        return kExitDone;
    }
    // Standard output gets the file's own format.
    streams.out << (input == Format::Csv ? sheet::writeCsv(sheet) : sheet::writeSheetJson(sheet));
    return kExitDone;
}

} // namespace cli
