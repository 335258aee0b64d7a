#include "sheet/csv.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "sheet/file_io.h"

#include <algorithm>
#include <vector>

namespace sheet {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The columns read back, by their index in kCsvColumns.
enum Column : std::size_t {
    kLabel = 0,
    kSupply = 1,
    kReturn = 2,
    kLoad = 3,
    kFlow = 4,
    kDiameter = 5,
    kNominal = 6,
    kDensity = 7,
    kRoughness = 8,
    kLength = 9,
    kCoefficient = 10,
    kRunCount = 11,
    kVelocity = 12,
    kSpecificLoss = 13,
    kRunLoss = 14,
    kStatus = 15,
    kMaterial = 16,
    kUpstream = 17,
    kTerminalDrop = 18,
};

constexpr std::pair<Column, std::string RowInputs::*> kInputColumns[] = {
    {kSupply, &RowInputs::supplyTemperature},
    {kReturn, &RowInputs::returnTemperature},
    {kLoad, &RowInputs::load},
    {kFlow, &RowInputs::flow},
    {kDiameter, &RowInputs::diameter},
    {kDensity, &RowInputs::density},
    {kRoughness, &RowInputs::roughness},
    {kLength, &RowInputs::length},
    {kCoefficient, &RowInputs::coefficient},
    {kRunCount, &RowInputs::runCount},
};

// A text a spreadsheet program would take for a formula: one that starts with =, +,
// -, @, or a tab or carriage return (which some programs skip before looking), and is
// not a number. "-5" stays a number; "-5x" and "=HYPERLINK(...)" are formulas.
bool looksLikeFormula(std::string_view text)
{
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return false;
    return !calc::TryParseFieldNumber(text);
}

// Whether writeCsv puts an apostrophe before the text, which a spreadsheet program
// then shows as text: a formula, or a text that is apostrophes before one, so that
// the reader, taking one apostrophe off, gives every text back as it was.
bool guarded(std::string_view text)
{
    const std::size_t start = text.find_first_not_of('\'');
    return start != std::string_view::npos && looksLikeFormula(text.substr(start));
}

// The text as the reader takes it: without the apostrophe the writer put before it.
std::string unguarded(std::string text)
{
    if (text.starts_with('\'') && guarded(std::string_view(text).substr(1)))
        text.erase(0, 1);
    return text;
}

// The field as RFC 4180 has it: quoted, with its quotes doubled, when it holds a
// comma, a quote or a line break, or starts or ends with a blank.
void appendQuotedIfNeeded(std::string& out, std::string_view text)
{
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
        (!text.empty() &&
            (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t'));
    if (!quoted) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendField(std::string& out, std::string_view text)
{
    if (guarded(text)) {
        // The apostrophe comes first, so a tab after it no longer starts the field.
        std::string withApostrophe(1, '\'');
        withApostrophe += text;
        appendQuotedIfNeeded(out, withApostrophe);
        return;
    }
    appendQuotedIfNeeded(out, text);
}

// Splits CSV text into records of fields, RFC 4180 with the usual leniency: a quote
// inside an unquoted field is kept, and text after a closing quote is appended.
class CsvScanner {
public:
    explicit CsvScanner(std::string_view text)
        : m_text(text)
    {
    }

    // The next record into `fields`; false at the end. `line` is the 1-based line the
    // record starts on. Sets unclosedQuoteLine() and returns false on a quote never closed.
    bool next(std::vector<std::string>& fields, std::size_t& line);
    std::size_t unclosedQuoteLine() const { return m_unclosedQuoteLine; }

private:
    bool lineEnd(std::size_t& i) const
    {
        if (m_text[i] == '\n')
            return true;
        if (m_text[i] == '\r') {
            if (i + 1 < m_text.size() && m_text[i + 1] == '\n')
                ++i;
            return true;
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    std::size_t m_unclosedQuoteLine = 0;
};

bool CsvScanner::next(std::vector<std::string>& fields, std::size_t& line)
{
    fields.clear();
    if (m_pos >= m_text.size())
        return false;
    line = m_line;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    std::size_t i = m_pos;
    for (; i < m_text.size(); ++i) {
        const char c = m_text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < m_text.size() && m_text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n' || (c == '\r' && !(i + 1 < m_text.size() && m_text[i + 1] == '\n')))
                    ++m_line;
                field += c;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (lineEnd(i)) {
            ++m_line;
            ++i;
            break;
        } else {
            field += c;
        }
    }
    if (quoted) {
        m_unclosedQuoteLine = line;
        return false;
    }
    fields.push_back(std::move(field));
    m_pos = i;
    return true;
}

// A heading as written, with full-width brackets made ASCII.
std::string normalisedHeading(std::string_view heading)
{
    std::string text(calc::TrimBlanks(heading));
    for (const auto& [wide, ascii] :
        {std::pair<std::string_view, std::string_view>{"（", "("}, {"）", ")"}}) {
        for (auto at = text.find(wide); at != std::string::npos; at = text.find(wide, at))
            text.replace(at, wide.size(), ascii);
    }
    return text;
}

// A line of blank fields only (a spreadsheet program writes ",,," for an empty row).
bool allBlank(const std::vector<std::string>& fields)
{
    for (const std::string& field : fields) {
        if (!calc::IsBlankText(field))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::size_t> invalidUtf8At(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong
            else if (lead == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            return i;
        }
        if (i + length > size || bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (std::size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

std::string calculatedFlow(const Row& row)
{
    const std::string& flow = row.outcome.flow;
    if (!calc::TryParseFieldNumber(flow))
        return {};
    // Blanks around a typed flow are the field's, not the number's.
    return std::string(calc::TrimBlanks(flow));
}

std::string writeCsv(const Sheet& sheet)
{
    std::string out(kByteOrderMark);
    out.reserve(256 + sheet.size() * 180);
    for (std::size_t c = 0; c < kExportColumns.size(); ++c) {
        if (c > 0)
            out += ',';
        out += kExportColumns[c];
    }
    out += "\r\n";
    for (const Row& row : sheet.rows()) {
        const RowInputs& in = row.inputs;
        const RowOutcome& outcome = row.outcome;
        const std::string flow = calculatedFlow(row);
        for (const std::string_view field :
            {std::string_view(row.label), std::string_view(in.supplyTemperature),
                std::string_view(in.returnTemperature), std::string_view(in.load), std::string_view(in.flow),
                std::string_view(flow), std::string_view(in.diameter), std::string_view(outcome.nominalSize),
                std::string_view(in.density), std::string_view(in.roughness), std::string_view(in.length),
                std::string_view(in.coefficient), std::string_view(in.runCount),
                std::string_view(outcome.shown.velocity), std::string_view(outcome.shown.specificLoss),
                std::string_view(outcome.shown.runLoss)}) {
            appendField(out, field);
            out += ',';
        }
        appendField(out, outcome.statusZh);
        out += ',';
        appendField(out, row.material);
        out += ',';
        appendField(out, row.upstream);
        out += ',';
        appendField(out, row.terminalDrop);
        out += "\r\n";
    }
    return out;
}

ReadResult parseCsv(std::string_view bytes, std::string_view file, std::string profileId)
{
    ReadError error;
    error.file = file;
    if (const auto at = invalidUtf8At(bytes)) {
        error.kind = ReadErrorKind::NotUtf8;
        error.number = *at;
        return error;
    }
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());

    CsvScanner scanner(bytes);
    std::vector<std::string> fields;
    std::size_t line = 0;

    // Where each input column is, by its index in kCsvColumns; npos where it is missing.
    std::array<std::size_t, kCsvColumns.size()> at;
    at.fill(std::string::npos);
    bool anyInput = false;
    if (scanner.next(fields, line)) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const std::string heading = normalisedHeading(fields[f]);
            for (std::size_t c = 0; c < kCsvColumns.size(); ++c) {
                if (heading == kCsvColumns[c] && at[c] == std::string::npos) {
                    at[c] = f;
                    anyInput = anyInput || (c <= kRunCount && c != kNominal);
                }
            }
        }
    }
    if (!anyInput && !scanner.unclosedQuoteLine()) {
        error.kind = ReadErrorKind::NoCsvHeader;
        return error;
    }

    std::vector<Row> rows;
    // A line of a sheet's CSV takes about 100 bytes; room for that many rows saves
    // moving them all as the list grows.
    rows.reserve(std::min<std::size_t>(bytes.size() / 128, kMaxRows));
    std::size_t count = 0;
    while (!scanner.unclosedQuoteLine() && scanner.next(fields, line)) {
        if (allBlank(fields))
            continue;
        // Past the limit, rows are only counted.
        if (++count > kMaxRows)
            continue;
        const auto text = [&](std::size_t column) -> std::string* {
            const std::size_t f = at[column];
            return f < fields.size() ? &fields[f] : nullptr;
        };
        Row& row = rows.emplace_back();
        // Every text column may hold a text the writer guarded with an apostrophe.
        if (at[kLabel] != std::string::npos)
            row.label = text(kLabel) ? unguarded(std::move(*text(kLabel))) : std::string();
        for (const auto& [column, member] : kInputColumns) {
            if (at[column] != std::string::npos)
                row.inputs.*member = text(column) ? unguarded(std::move(*text(column))) : std::string();
        }
        for (const auto& [column, member] : {std::pair{kMaterial, &Row::material},
                 std::pair{kUpstream, &Row::upstream}, std::pair{kTerminalDrop, &Row::terminalDrop}}) {
            if (at[column] != std::string::npos && text(column))
                row.*member = unguarded(std::move(*text(column)));
        }
        if (!rowTextFits(row)) {
            error.kind = ReadErrorKind::RowTooLong;
            error.row = count;
            error.number = rowTextBytes(row);
            return error;
        }
    }
    if (scanner.unclosedQuoteLine()) {
        error.kind = ReadErrorKind::UnclosedQuote;
        error.row = scanner.unclosedQuoteLine();
        return error;
    }
    if (count > kMaxRows) {
        error.kind = ReadErrorKind::TooManyRows;
        error.number = count;
        return error;
    }

    return Sheet(std::move(profileId), std::move(rows));
}

ReadResult readCsvFile(const std::filesystem::path& path, std::string profileId)
{
    std::string bytes;
    if (auto error = readFileBytes(path, bytes))
        return std::move(*error);
    return parseCsv(bytes, pathText(path), std::move(profileId));
}

std::optional<WriteError> saveCsvFile(const Sheet& sheet, const std::filesystem::path& path)
{
    return saveFileAtomically(path, writeCsv(sheet));
}

} // namespace sheet
