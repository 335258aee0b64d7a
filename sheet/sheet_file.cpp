#include "sheet/sheet_file.h"

#include "sheet/file_io.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <new>
#include <vector>

namespace sheet {

namespace {

using Json = nlohmann::json;

// The columns of a row, in the order the file writes them: the label, the inputs,
// the result line shown, the material, and the circuit's two. The material came after
// the first version's columns: a reader of that version skips it as a column it does
// not know. The circuit's came with version 2.
constexpr std::size_t kColumnCount = 15;
constexpr std::size_t kResultColumn = 11;
constexpr std::size_t kMaterialColumn = 12;
constexpr std::size_t kUpstreamColumn = 13;
constexpr std::size_t kTerminalDropColumn = 14;
constexpr std::string_view kColumnNames[kColumnCount] = {"label", "supplyTemperature", "returnTemperature",
    "load", "flow", "diameter", "density", "roughness", "length", "coefficient", "runCount", "result",
    "material", "upstream", "terminalDrop"};

// The first version of the file, which has no circuit.
constexpr std::uint64_t kFlatVersion = 1;

constexpr std::string RowInputs::*kInputMembers[] = {&RowInputs::supplyTemperature,
    &RowInputs::returnTemperature, &RowInputs::load, &RowInputs::flow, &RowInputs::diameter,
    &RowInputs::density, &RowInputs::roughness, &RowInputs::length, &RowInputs::coefficient,
    &RowInputs::runCount};

// The column a name stands for, or -1 for a name this version does not know.
int columnOf(std::string_view name)
{
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        if (kColumnNames[c] == name)
            return static_cast<int>(c);
    }
    return -1;
}

// The keys of "customProfile" and the values they hold.
constexpr std::pair<std::string_view, double CustomLimits::*> kCustomMembers[] = {
    {"maxVelocityUpToDn50", &CustomLimits::maxVelocityUpToDn50},
    {"maxVelocityAbove", &CustomLimits::maxVelocityAbove},
    {"maxSpecificLoss", &CustomLimits::maxSpecificLoss}, {"economicLow", &CustomLimits::economicLow},
    {"maxImbalance", &CustomLimits::maxImbalance}};

std::optional<double CustomLimits::*> customMember(std::string_view key)
{
    for (const auto& [name, member] : kCustomMembers) {
        if (name == key)
            return member;
    }
    return std::nullopt;
}

// The keys of "circuit" and the settings they hold.
constexpr std::pair<std::string_view, double CircuitSettings::*> kCircuitMembers[] = {
    {"sourceLoss", &CircuitSettings::sourceLossKpa}, {"margin", &CircuitSettings::marginPercent}};

std::optional<double CircuitSettings::*> circuitMember(std::string_view key)
{
    for (const auto& [name, member] : kCircuitMembers) {
        if (name == key)
            return member;
    }
    return std::nullopt;
}

// Where a column's text goes in a row.
void put(Row& row, int column, std::string&& text)
{
    if (column == 0)
        row.label = std::move(text);
    else if (column == static_cast<int>(kResultColumn))
        row.recordedLine = std::move(text);
    else if (column == static_cast<int>(kMaterialColumn))
        row.material = std::move(text);
    else if (column == static_cast<int>(kUpstreamColumn))
        row.upstream = std::move(text);
    else if (column == static_cast<int>(kTerminalDropColumn))
        row.terminalDrop = std::move(text);
    else if (column > 0)
        row.inputs.*kInputMembers[column - 1] = std::move(text);
}

// A sheet nests three deep (sheet, rows, row); anything far deeper is not one, and is
// not followed down.
constexpr std::size_t kMaxDepth = 32;

// The shortest text that reads back as the value: "10", "0.5". Settings are finite.
std::string shortestNumber(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

void appendString(std::string& out, std::string_view text)
{
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What the parser has seen of a value, for the type in a refusal.
enum class ValueType { Null, Boolean, Number, Text, List, Object };

std::string_view typeName(ValueType type)
{
    switch (type) {
    case ValueType::Null:
        return "null";
    case ValueType::Boolean:
        return "boolean";
    case ValueType::Number:
        return "number";
    case ValueType::Text:
        return "text";
    case ValueType::List:
        return "list";
    case ValueType::Object:
        return "object";
    }
    return "value";
}

// Builds the rows straight from the parser's events: no tree of the whole file is
// kept, so the memory stays a small multiple of the rows' texts whatever the file
// holds. The first problem of each kind is kept and the reading goes on, so that a
// file that is not a sheet, or is of a newer format, says so even when the key that
// tells comes after a bad row. Rows that come before "columns" (the writer puts it
// first, an editor may not) are kept as their texts until the columns are known.
class SheetReader final : public nlohmann::json_sax<Json> {
public:
    // A row takes about 150 bytes; room for that many rows saves moving them all as
    // the list grows.
    explicit SheetReader(std::size_t bytes) { m_rows.reserve(std::min<std::size_t>(bytes / 128, kMaxRows)); }

    std::optional<ReadError> finish(std::string_view file, bool parsed, Sheet& sheet);

    bool null() override { return value(ValueType::Null, nullptr); }
    bool boolean(bool) override { return value(ValueType::Boolean, nullptr); }
    bool number_integer(number_integer_t v) override
    {
        return number(v >= 0, static_cast<std::uint64_t>(v), static_cast<double>(v));
    }
    bool number_unsigned(number_unsigned_t v) override { return number(true, v, static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(false, 0, v); }
    bool string(string_t& text) override { return value(ValueType::Text, &text); }
    bool binary(binary_t&) override { return value(ValueType::Null, nullptr); }
    bool start_object(std::size_t) override { return open(ValueType::Object); }
    bool start_array(std::size_t) override { return open(ValueType::List); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override
    {
        m_key = name;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        m_parseErrorAt = position;
        return false;
    }

private:
    // A row is a list of cells in the order of "columns" (as written), or an object
    // naming its cells (as a person may write one).
    // The custom profile's values, and the circuit's settings, are objects of numbers.
    enum class Frame { Sheet, Columns, Rows, Row, NamedRow, Report, Custom, Circuit, Skipped };

    bool number(bool wholeNonNegative, std::uint64_t v, double value);
    bool value(ValueType type, std::string* text);
    bool open(ValueType type);
    bool close();
    void wrongType(std::size_t row, std::string field, ValueType found, std::string_view expected);
    void cell(ValueType type, std::string* text);
    void namedCell(ValueType type, std::string* text);
    void reportCell(std::string* text);
    bool building() const { return !m_error && m_rowCount <= kMaxRows; }
    void endRow();
    void fill(Row& row, std::vector<std::string>& cells) const;

    std::vector<Frame> m_frames;
    std::string m_key;
    bool m_rootIsObject = false;
    bool m_tooDeep = false;
    std::optional<std::size_t> m_parseErrorAt;
    std::optional<std::string> m_format;
    bool m_formatIsText = true;
    std::optional<std::uint64_t> m_version;
    std::optional<ValueType> m_versionWrongType;
    std::string m_profile{kDefaultProfileId};
    ReportInfo m_report;
    std::optional<CustomLimits> m_custom;
    std::optional<CircuitSettings> m_circuit;
    // Where each cell of a row goes: a column of kColumnNames, or -1 (ignored).
    std::vector<int> m_columns;
    bool m_columnsSeen = false;
    bool m_rowsSeen = false;
    std::vector<std::string> m_cells; // the row being read
    // Rows read before the columns: their place in m_rows and their cells.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> m_early;
    bool m_listRows = false; // a row was a list, so the columns are needed
    std::vector<Row> m_rows;
    std::size_t m_rowCount = 0;
    std::optional<ReadError> m_error; // the first wrong type
    struct BadCell {
        std::size_t row;
        std::size_t index;
        ValueType type;
    };
    std::vector<BadCell> m_earlyBadCells; // cells that are not texts in rows read before the columns
};

void SheetReader::wrongType(std::size_t row, std::string field, ValueType found, std::string_view expected)
{
    if (m_error)
        return;
    ReadError error;
    error.kind = ReadErrorKind::WrongType;
    error.row = row;
    error.field = std::move(field);
    error.found = typeName(found);
    error.expected = expected;
    m_error = std::move(error);
}

bool SheetReader::number(bool wholeNonNegative, std::uint64_t v, double value)
{
    if (m_frames.size() == 1 && m_frames.back() == Frame::Sheet && m_key == "version") {
        // A fraction or a negative number is no version of this format.
        m_version = wholeNonNegative ? v : 0;
        return true;
    }
    if (!m_frames.empty() && m_frames.back() == Frame::Custom) {
        if (auto member = customMember(m_key))
            (*m_custom).*(*member) = value;
        return true;
    }
    if (!m_frames.empty() && m_frames.back() == Frame::Circuit) {
        if (auto member = circuitMember(m_key))
            (*m_circuit).*(*member) = value;
        return true;
    }
    return this->value(ValueType::Number, nullptr);
}

bool SheetReader::value(ValueType type, std::string* text)
{
    if (m_frames.empty())
        return true; // a lone value: not a sheet
    switch (m_frames.back()) {
    case Frame::Sheet:
        if (m_key == "format") {
            m_formatIsText = type == ValueType::Text;
            if (text)
                m_format = std::move(*text);
        } else if (m_key == "version") {
            m_versionWrongType = type;
        } else if (m_key == "profile") {
            if (text)
                m_profile = std::move(*text);
            else
                wrongType(0, "profile", type, "text");
        } else if (m_key == "customProfile") {
            wrongType(0, "customProfile", type, "object");
        } else if (m_key == "circuit") {
            wrongType(0, "circuit", type, "object");
        } else if (m_key == "columns") {
            m_columnsSeen = true;
            wrongType(0, "columns", type, "list");
        } else if (m_key == "rows") {
            m_rowsSeen = true;
            wrongType(0, "rows", type, "list");
        }
        break;
    case Frame::Columns:
        if (text)
            m_columns.push_back(columnOf(*text));
        else
            wrongType(0, "columns", type, "text");
        break;
    case Frame::Rows:
        ++m_rowCount;
        wrongType(m_rowCount, "", type, "list");
        break;
    case Frame::Row:
        cell(type, text);
        break;
    case Frame::NamedRow:
        namedCell(type, text);
        break;
    case Frame::Report:
        reportCell(text);
        break;
    case Frame::Custom:
        if (customMember(m_key))
            wrongType(0, "customProfile." + m_key, type, "number");
        break;
    case Frame::Circuit:
        if (circuitMember(m_key))
            wrongType(0, "circuit." + m_key, type, "number");
        break;
    case Frame::Skipped:
        break;
    }
    return true;
}

void SheetReader::reportCell(std::string* text)
{
    // The title block is a convenience, never a reason to refuse a sheet.
    if (!text)
        return;
    static constexpr std::pair<std::string_view, std::string ReportInfo::*> kKeys[] = {
        {"project", &ReportInfo::project},
        {"part", &ReportInfo::part},
        {"designer", &ReportInfo::designer},
        {"checker", &ReportInfo::checker},
        {"date", &ReportInfo::date},
    };
    for (const auto& [name, member] : kKeys) {
        if (m_key == name)
            m_report.*member = std::move(*text);
    }
}

void SheetReader::namedCell(ValueType type, std::string* text)
{
    const int column = columnOf(m_key);
    if (column < 0 || !building())
        return;
    if (!text) {
        wrongType(m_rowCount, m_key, type, "text");
        return;
    }
    put(m_rows.back(), column, std::move(*text));
}

void SheetReader::cell(ValueType type, std::string* text)
{
    if (text) {
        m_cells.push_back(std::move(*text));
        return;
    }
    // A cell of a column this version does not know may hold anything.
    const std::size_t index = m_cells.size();
    m_cells.emplace_back();
    if (!m_columnsSeen)
        m_earlyBadCells.push_back({m_rowCount, index, type});
    else if (index < m_columns.size() && m_columns[index] >= 0)
        wrongType(m_rowCount, std::string(kColumnNames[m_columns[index]]), type, "text");
}

void SheetReader::fill(Row& row, std::vector<std::string>& cells) const
{
    const std::size_t count = std::min(cells.size(), m_columns.size());
    for (std::size_t i = 0; i < count; ++i)
        put(row, m_columns[i], std::move(cells[i]));
}

void SheetReader::endRow()
{
    // Past the limit, or after a bad row, rows are only counted.
    if (building()) {
        Row& row = m_rows.emplace_back();
        if (m_columnsSeen)
            fill(row, m_cells);
        else
            m_early.emplace_back(m_rows.size() - 1, m_cells);
    }
    m_cells.clear();
}

bool SheetReader::open(ValueType type)
{
    if (m_frames.size() >= kMaxDepth) {
        m_tooDeep = true;
        return false;
    }
    Frame frame = Frame::Skipped;
    if (m_frames.empty()) {
        m_rootIsObject = type == ValueType::Object;
        frame = m_rootIsObject ? Frame::Sheet : Frame::Skipped;
    } else {
        switch (m_frames.back()) {
        case Frame::Sheet:
            if (m_key == "rows" && type == ValueType::List) {
                m_rowsSeen = true;
                frame = Frame::Rows;
            } else if (m_key == "columns" && type == ValueType::List) {
                m_columnsSeen = true;
                m_columns.clear();
                frame = Frame::Columns;
            } else if (m_key == "report" && type == ValueType::Object) {
                frame = Frame::Report;
            } else if (m_key == "customProfile" && type == ValueType::Object) {
                m_custom.emplace();
                frame = Frame::Custom;
            } else if (m_key == "customProfile") {
                wrongType(0, "customProfile", type, "object");
                frame = Frame::Skipped;
            } else if (m_key == "circuit" && type == ValueType::Object) {
                m_circuit.emplace();
                frame = Frame::Circuit;
            } else if (m_key == "circuit") {
                wrongType(0, "circuit", type, "object");
                frame = Frame::Skipped;
            } else {
                value(type, nullptr);
            }
            break;
        case Frame::Rows:
            ++m_rowCount;
            if (type == ValueType::List) {
                m_listRows = true;
                frame = Frame::Row;
            } else {
                frame = Frame::NamedRow;
                if (building())
                    m_rows.emplace_back();
            }
            break;
        case Frame::Columns:
        case Frame::Row:
        case Frame::NamedRow:
        case Frame::Custom:
        case Frame::Circuit:
            value(type, nullptr);
            break;
        case Frame::Report: // a list or object inside the title block is ignored
        case Frame::Skipped:
            break;
        }
    }
    m_frames.push_back(frame);
    return true;
}

bool SheetReader::close()
{
    if (m_frames.back() == Frame::Row)
        endRow();
    m_frames.pop_back();
    return true;
}

std::optional<ReadError> SheetReader::finish(std::string_view file, bool parsed, Sheet& sheet)
{
    ReadError error;
    error.file = file;
    if (m_parseErrorAt && !m_tooDeep) {
        error.kind = ReadErrorKind::NotJson;
        // The parser counts the character it stopped at from 1.
        error.number = *m_parseErrorAt > 0 ? *m_parseErrorAt - 1 : 0;
        return error;
    }
    if (!parsed || m_tooDeep || !m_rootIsObject || !m_formatIsText || m_format != kFormatName) {
        error.kind = ReadErrorKind::NotASheet;
        return error;
    }
    if (m_versionWrongType) {
        error.kind = ReadErrorKind::WrongType;
        error.field = "version";
        error.found = typeName(*m_versionWrongType);
        error.expected = "number";
        return error;
    }
    if (!m_version) {
        error.kind = ReadErrorKind::MissingField;
        error.field = "version";
        return error;
    }
    if (*m_version > static_cast<std::uint64_t>(kFormatVersion)) {
        error.kind = ReadErrorKind::NewerFormat;
        error.number = *m_version;
        return error;
    }
    if (*m_version < 1) {
        error.kind = ReadErrorKind::NotASheet;
        return error;
    }
    if (m_rowCount > kMaxRows) {
        error.kind = ReadErrorKind::TooManyRows;
        error.number = m_rowCount;
        return error;
    }
    // A wrong type in a row read before the columns counts once its column is known,
    // unless a wrong type in an earlier row came first.
    for (const BadCell& bad : m_earlyBadCells) {
        if (m_error && m_error->row <= bad.row)
            break;
        if (bad.index < m_columns.size() && m_columns[bad.index] >= 0) {
            m_error.reset();
            wrongType(bad.row, std::string(kColumnNames[m_columns[bad.index]]), bad.type, "text");
            break;
        }
    }
    if (m_error) {
        m_error->file = file;
        return m_error;
    }
    if (!m_rowsSeen || (m_listRows && !m_columnsSeen)) {
        error.kind = ReadErrorKind::MissingField;
        error.field = m_rowsSeen ? "columns" : "rows";
        return error;
    }

    for (auto& [index, cells] : m_early)
        fill(m_rows[index], cells);
    if (const std::size_t bytes = headTextBytes(m_profile, m_report); bytes > kMaxHeadTextBytes) {
        error.kind = ReadErrorKind::HeadTooLong;
        error.number = bytes;
        return error;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!rowTextFits(m_rows[i])) {
            error.kind = ReadErrorKind::RowTooLong;
            error.row = i + 1;
            error.number = rowTextBytes(m_rows[i]);
            return error;
        }
    }
    // The first version had no circuit: what a file of it says of one is not its own.
    if (*m_version == kFlatVersion) {
        for (Row& row : m_rows) {
            row.upstream.clear();
            row.terminalDrop.clear();
        }
        m_circuit.reset();
    }
    sheet = Sheet(std::move(m_profile), std::move(m_rows));
    sheet.setReportInfo(std::move(m_report));
    // Values that make no profile are no custom profile: a sheet judged by it then
    // names a profile nobody knows, as a file of a later version might.
    if (m_custom && m_custom->valid())
        sheet.setCustomLimits(m_custom);
    // Settings that are not valid are the defaults'.
    if (m_circuit && m_circuit->valid())
        sheet.setCircuitSettings(*m_circuit);
    return std::nullopt;
}

} // namespace

std::string writeSheetJson(const Sheet& sheet)
{
    std::string out;
    out.reserve(256 + sheet.size() * 160);
    out += "{\n  \"format\": ";
    appendString(out, kFormatName);
    out += ",\n  \"version\": " + std::to_string(kFormatVersion) + ",\n  \"profile\": ";
    appendString(out, sheet.profileId());
    if (const auto& custom = sheet.customLimits()) {
        out += ",\n  \"customProfile\": {";
        bool firstMember = true;
        for (const auto& [name, member] : kCustomMembers) {
            out += firstMember ? "" : ", ";
            firstMember = false;
            appendString(out, name);
            out += ": " + Json((*custom).*member).dump();
        }
        out += '}';
    }
    out += ",\n  \"circuit\": {";
    bool firstSetting = true;
    for (const auto& [name, member] : kCircuitMembers) {
        out += firstSetting ? "" : ", ";
        firstSetting = false;
        appendString(out, name);
        out += ": " + shortestNumber(sheet.circuitSettings().*member);
    }
    out += '}';
    if (const ReportInfo& info = sheet.reportInfo(); !info.empty()) {
        out += ",\n  \"report\": {\"project\": ";
        appendString(out, info.project);
        out += ", \"part\": ";
        appendString(out, info.part);
        out += ", \"designer\": ";
        appendString(out, info.designer);
        out += ", \"checker\": ";
        appendString(out, info.checker);
        out += ", \"date\": ";
        appendString(out, info.date);
        out += '}';
    }
    out += ",\n  \"columns\": [";
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        out += c ? ", " : "";
        appendString(out, kColumnNames[c]);
    }
    out += "],\n  \"rows\": [";
    bool first = true;
    for (const Row& row : sheet.rows()) {
        out += first ? "\n    [" : ",\n    [";
        first = false;
        appendString(out, row.label);
        for (const auto member : kInputMembers) {
            out += ", ";
            appendString(out, row.inputs.*member);
        }
        out += ", ";
        appendString(out, row.outcome.shown.line);
        out += ", ";
        appendString(out, row.material);
        out += ", ";
        appendString(out, row.upstream);
        out += ", ";
        appendString(out, row.terminalDrop);
        out += ']';
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

ReadResult parseSheetJson(std::string_view bytes, std::string_view file)
{
    try {
        SheetReader reader(bytes.size());
        const bool parsed = Json::sax_parse(bytes.begin(), bytes.end(), &reader);
        Sheet sheet;
        if (auto error = reader.finish(file, parsed, sheet))
            return std::move(*error);
        return sheet;
    } catch (const std::bad_alloc&) {
        ReadError error;
        error.kind = ReadErrorKind::CannotRead;
        error.file = file;
        error.systemMessage = "out of memory";
        return error;
    } catch (const std::exception&) {
        // The parser reports its errors through parse_error; this is only a safety net.
        ReadError error;
        error.kind = ReadErrorKind::NotJson;
        error.file = file;
        return error;
    }
}

ReadResult readSheetFile(const std::filesystem::path& path)
{
    std::string bytes;
    if (auto error = readFileBytes(path, bytes))
        return std::move(*error);
    return parseSheetJson(bytes, pathText(path));
}

std::optional<WriteError> saveSheetFile(const Sheet& sheet, const std::filesystem::path& path)
{
    return saveFileAtomically(path, writeSheetJson(sheet));
}

} // namespace sheet
