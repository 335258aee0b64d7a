#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// The sheet file (.pipecalc): UTF-8 JSON,
//
//   {"format": "pipecalc-sheet", "version": 1, "profile": "indoor", "rows": [
//     {"label": "1", "supplyTemperature": "95", "returnTemperature": "70", "load": "100",
//      "flow": "3444.97607655502", "diameter": "0.068", "density": "983.25",
//      "roughness": "0.0002", "length": "100", "coefficient": "1.5", "runCount": "双",
//      "results": {"velocity": "0.27", "specificLoss": "13.64", "runLoss": "4.09",
//                  "line": "V=0.27M/S   R=13.64Pa/M    P=4.09KPa"}}]}
//
// Every input is the text as typed; "results" are the results as the sheet showed
// them when it was saved, kept for comparison on opening.
inline constexpr std::string_view kFormatName = "pipecalc-sheet";
inline constexpr int kFormatVersion = 1;
inline constexpr std::string_view kFileSuffix = ".pipecalc";

// The file's text: one row a line, the results the rows show now. Texts that are not
// valid UTF-8 (never produced by the window or the readers) have each bad byte
// replaced by U+FFFD.
std::string writeSheetJson(const Sheet& sheet);

// Reads a sheet from the file's bytes; `file` names it in a refusal. Recalculates
// every row (so Row::changed() tells which stored results differ). An input key left
// out takes a new row's text (RowInputs), a row without "results" has none recorded,
// and keys it does not know are ignored. Refuses, as a value and never by an
// exception: text that is not JSON, JSON that is not a sheet, a newer format version,
// a value of the wrong type (naming row and key), more than kMaxRows rows and
// nesting deeper than any sheet has. Bytes beyond kMaxFileBytes are the caller's
// business (readSheetFile refuses them before reading).
ReadResult parseSheetJson(std::string_view bytes, std::string_view file);

// readFileBytes, then parseSheetJson.
ReadResult readSheetFile(const std::filesystem::path& path);

// writeSheetJson, then saveFileAtomically.
std::optional<WriteError> saveSheetFile(const Sheet& sheet, const std::filesystem::path& path);

} // namespace sheet
