#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// The sheet file (.pipecalc): UTF-8 JSON, a table of texts with one row a line,
//
//   {
//     "format": "pipecalc-sheet",
//     "version": 2,
//     "profile": "indoor",
//     "customProfile": {"maxVelocityUpToDn50": 1.2, "maxVelocityAbove": 1.5,
//                       "maxSpecificLoss": 300, "economicLow": 60, "maxImbalance": 0.15},
//     "circuit": {"sourceLoss": 20, "margin": 10},
//     "report": {"project": "住宅楼", "part": "供暖", "designer": "", "checker": "", "date": "2026-12-13"},
//     "columns": ["label", "supplyTemperature", "returnTemperature", "load", "flow", "diameter",
//                 "density", "roughness", "length", "coefficient", "runCount", "result", "material",
//                 "upstream", "terminalDrop"],
//     "rows": [
//       ["S1", "95", "70", "", "", "0.041", "983.25", "0.0002", "20", "1.5", "双",
//        "V=0.32M/S   R=40.76Pa/M    P=2.45KPa", "steel-form", "", ""],
//       ["F1", "95", "70", "", "1500", "0.041", "983.25", "0.0002", "5", "1.5", "双",
//        "V=0.32M/S   R=40.76Pa/M    P=0.61KPa", "steel-form", "S1", "10"]
//     ]
//   }
//
// "customProfile" (only where the sheet has them) holds the values of the limits
// profile "custom" (CustomLimits), by which the sheet is judged when "profile" names
// it; values that make no profile are left out on reading. "report" holds the
// calculation report's title block, written only when something was entered; a
// reader that does not know it ignores it, and a key of it that is not a text is
// ignored too. Every input is the text as typed; "result" is the result line the sheet showed when
// it was saved ("" for a run that did not calculate), kept for comparison on opening; "material" the row's
// pipe series ("" or left out: steel-form). The material came without a new version:
// a reader of version 1 that does not know it ignores it. Version 2 added the circuit:
// "upstream" (上游管段) and "terminalDrop" (末端压差, kPa), as typed, and "circuit" with the
// heat source's loss (kPa) and the pump head's margin (%), written always; settings that
// are not valid are left out on reading, as is the custom profile's "maxImbalance"
// (a fraction; 0.15 where a file has none). A file of version 1 opens as it always
// did: a flat sheet, whatever it holds under those names.
// "columns" names the cells of each row in order, so that the file says what it holds
// without repeating the names on every row, which would more than double the bytes
// to read. A row may also be an object that names its cells, as a person writing a
// file by hand may prefer: {"label": "1", "flow": "1000", "diameter": "0.068"}.
inline constexpr std::string_view kFormatName = "pipecalc-sheet";
inline constexpr int kFormatVersion = 2;
inline constexpr std::string_view kFileSuffix = ".pipecalc";

// The file's text: one row a line, the results the rows show now. Texts that are not
// valid UTF-8 (never produced by the window or the readers) have each bad byte
// replaced by U+FFFD.
std::string writeSheetJson(const Sheet& sheet);

// Reads a sheet from the file's bytes; `file` names it in a refusal. Recalculates
// every row (so Row::changed() tells which stored result lines differ). A column
// left out, or a row shorter than the columns, leaves those texts as a new row has
// them (RowInputs; no recorded result), and keys, columns and cells it does not know
// are ignored (a later version may add some), whatever their order. Refuses, as a
// value and never by an exception: text that is not JSON, JSON that is not a sheet, a
// newer format version, a value of the wrong type (naming row and column), more than
// kMaxRows rows, a row whose texts take more than kMaxRowTextBytes, a profile id and
// title block that take more than kMaxHeadTextBytes, and nesting deeper than any
// sheet has. Bytes beyond kMaxFileBytes
// are the caller's business (readSheetFile refuses them before reading).
ReadResult parseSheetJson(std::string_view bytes, std::string_view file);

// readFileBytes, then parseSheetJson.
ReadResult readSheetFile(const std::filesystem::path& path);

// writeSheetJson, then saveFileAtomically.
std::optional<WriteError> saveSheetFile(const Sheet& sheet, const std::filesystem::path& path);

} // namespace sheet
