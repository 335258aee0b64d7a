#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// The columns of the sheet's CSV, in the order it writes them.
inline constexpr std::array<std::string_view, 19> kCsvColumns = {
    "编号",
    "供水温度(℃)",
    "回水温度(℃)",
    "负荷(kW)",
    "流量(kg/h)",
    "管径(m)",
    "公称直径",
    "介质密度(kg/m3)",
    "管道粗糙度(m)",
    "管长(m)",
    "局部阻力系数",
    "单双程",
    "流速(m/s)",
    "比摩阻(Pa/m)",
    "压力损失(kPa)",
    "状态",
    "管材",
    "上游管段",
    "末端压差(kPa)",
};

// The columns of a run itself, kCsvColumns up to 管材; the circuit's two follow them.
inline constexpr std::size_t kRunColumnCount = 17;
static_assert(kCsvColumns[kRunColumnCount - 1] == "管材" && kCsvColumns[kRunColumnCount] == "上游管段");

// The columns the exports (CSV and workbook) write: the sheet's columns with, after
// 流量(kg/h) as typed, the flow each row was calculated with as a number (the typed
// flow, or the one derived from the load; empty where there is none). Readers find
// their columns by kCsvColumns and ignore this one.
inline constexpr std::string_view kCalculatedFlowColumn = "计算流量(kg/h)";
inline constexpr std::size_t kCalculatedFlowIndex = 5;
inline constexpr std::array<std::string_view, kCsvColumns.size() + 1> kExportColumns = [] {
    std::array<std::string_view, kCsvColumns.size() + 1> columns{};
    for (std::size_t c = 0, e = 0; c < kCsvColumns.size(); ++c) {
        if (e == kCalculatedFlowIndex)
            columns[e++] = kCalculatedFlowColumn;
        columns[e++] = kCsvColumns[c];
    }
    return columns;
}();

// The flow a row was calculated with, as a number's text ("2066.98564593301"), or ""
// where the row has none that is a number.
std::string calculatedFlow(const Row& row);

// The sheet as CSV: UTF-8 with a byte-order mark (so that spreadsheet programs take
// it as UTF-8), commas, CRLF line ends, fields quoted as RFC 4180 says (a field with
// a comma, a quote, a line break, or a blank at either end, is quoted and its quotes
// doubled). The header row is kExportColumns; then one line a row: the label and
// inputs as typed (the calculated flow after the flow), the nominal size, the results as the result line
// shows them (empty for a row that does not calculate), the status (why it does not calculate, or how it
// stands against the profile, and the circuit's word on it), the material (the series id as chosen, "" for
// steel-form), and the upstream section and terminal drop as typed.
// A text a spreadsheet program would take for a formula, one that starts with =, +,
// -, @, a tab or a carriage return and is not a number, is written after an
// apostrophe, which such a program shows as text: "=HYPERLINK(...)" -> "'=HYPERLINK(...)",
// "-5x" -> "'-5x", while "-5" stays the number -5 (and a text of apostrophes before
// such a text gets one more).
//
//   a row {"1", 95, 70, "", "1000", "0.068", ...} ->
//   1,95,70,,1000,1000,0.068,DN65,983.25,0.0002,100,1.5,双,0.08,1.4,0.42,<status>,,,
std::string writeCsv(const Sheet& sheet);

// Reads rows from CSV as writeCsv writes it, or as a spreadsheet program saves it:
// a byte-order mark is skipped, CRLF, LF and CR line ends are accepted, and the
// columns are found by their heading in the first line (in any order; blanks around
// a heading and full-width brackets are allowed). The result columns, 公称直径,
// 计算流量 and unknown columns are ignored, and lines whose fields are all blank are skipped.
// The apostrophe writeCsv puts before a formula-like text is taken off again. A
// missing input column takes a new row's text (RowInputs: the flow empty, so it is
// derived; density 983.25, ...; a missing 管材 is steel-form, a missing 上游管段 or
// 末端压差(kPa) blank, so a CSV without them is a flat sheet); a line with fewer
// fields than the heading has empty
// texts for the rest. The sheet gets the given profile; rows have no recorded
// results. Refuses: text that is not UTF-8, a first line naming no input column, a
// quoted field never closed, a row whose texts take more than kMaxRowTextBytes, more
// than kMaxRows rows.
ReadResult parseCsv(
    std::string_view bytes, std::string_view file, std::string profileId = std::string(kDefaultProfileId));

// readFileBytes, then parseCsv.
ReadResult readCsvFile(
    const std::filesystem::path& path, std::string profileId = std::string(kDefaultProfileId));

// writeCsv, then saveFileAtomically.
std::optional<WriteError> saveCsvFile(const Sheet& sheet, const std::filesystem::path& path);

// The offset of the first byte that is not part of valid UTF-8 (an overlong form, a
// surrogate, a code point past U+10FFFF, a cut sequence), or nullopt.
//   "a中" -> nullopt      "\xd6\xd0" (GBK) -> 0      "ab\xe4\xb8" -> 2
std::optional<std::size_t> invalidUtf8At(std::string_view text);

} // namespace sheet
