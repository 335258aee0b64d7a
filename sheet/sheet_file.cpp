#include "sheet/sheet_file.h"

#include "sheet/file_io.h"

#include <nlohmann/json.hpp>

#include <new>
#include <vector>

namespace sheet {

namespace {

using Json = nlohmann::json;

struct InputKey {
    std::string_view key;
    std::string RowInputs::*member;
};

// In the order the file writes them.
constexpr InputKey kInputKeys[] = {
    {"supplyTemperature", &RowInputs::supplyTemperature},
    {"returnTemperature", &RowInputs::returnTemperature},
    {"load", &RowInputs::load},
    {"flow", &RowInputs::flow},
    {"diameter", &RowInputs::diameter},
    {"density", &RowInputs::density},
    {"roughness", &RowInputs::roughness},
    {"length", &RowInputs::length},
    {"coefficient", &RowInputs::coefficient},
    {"runCount", &RowInputs::runCount},
};

struct ResultKey {
    std::string_view key;
    std::string ShownResults::*member;
};

constexpr ResultKey kResultKeys[] = {
    {"velocity", &ShownResults::velocity},
    {"specificLoss", &ShownResults::specificLoss},
    {"runLoss", &ShownResults::runLoss},
    {"line", &ShownResults::line},
};

// A sheet nests four deep (sheet, rows, row, results); anything far deeper is not one,
// and is not followed down.
constexpr int kMaxDepth = 32;

void appendString(std::string& out, std::string_view text)
{
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendMember(std::string& out, std::string_view key, std::string_view value)
{
    appendString(out, key);
    out += ": ";
    appendString(out, value);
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
// tells comes after a bad row.
class SheetReader final : public nlohmann::json_sax<Json> {
public:
    std::optional<ReadError> finish(std::string_view file, bool parsed, Sheet& sheet);

    bool null() override { return value(ValueType::Null, nullptr); }
    bool boolean(bool) override { return value(ValueType::Boolean, nullptr); }
    bool number_integer(number_integer_t v) override { return number(v >= 0, static_cast<std::uint64_t>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(true, v); }
    bool number_float(number_float_t, const string_t&) override { return number(false, 0); }
    bool string(string_t& text) override { return value(ValueType::Text, &text); }
    bool binary(binary_t&) override { return value(ValueType::Null, nullptr); }
    bool start_object(std::size_t) override { return open(ValueType::Object); }
    bool start_array(std::size_t) override { return open(ValueType::List); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override
    {
        m_key = std::move(name);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        m_parseErrorAt = position;
        return false;
    }

private:
    enum class Frame { Sheet, Rows, Row, Results, Skipped };

    bool number(bool wholeNonNegative, std::uint64_t v);
    bool value(ValueType type, std::string* text);
    bool open(ValueType type);
    bool close();
    void wrongType(std::size_t row, std::string_view field, ValueType found, std::string_view expected);
    void rowValue(ValueType type, std::string* text);
    void resultValue(ValueType type, std::string* text);

    std::vector<Frame> m_frames;
    std::string m_key;
    bool m_rootSeen = false;
    bool m_rootIsObject = false;
    bool m_tooDeep = false;
    std::optional<std::size_t> m_parseErrorAt;
    std::optional<std::string> m_format;
    bool m_formatIsText = true;
    std::optional<std::uint64_t> m_version;
    std::optional<ValueType> m_versionWrongType;
    bool m_rowsSeen = false;
    std::string m_profile{kDefaultProfileId};
    std::vector<Row> m_rows;
    std::size_t m_rowCount = 0;
    std::optional<ReadError> m_error; // the first wrong type or missing key
};

void SheetReader::wrongType(
    std::size_t row, std::string_view field, ValueType found, std::string_view expected)
{
    if (m_error)
        return;
    ReadError error;
    error.kind = ReadErrorKind::WrongType;
    error.row = row;
    error.field = field;
    error.found = typeName(found);
    error.expected = expected;
    m_error = std::move(error);
}

bool SheetReader::number(bool wholeNonNegative, std::uint64_t v)
{
    if (m_frames.size() == 1 && m_frames.back() == Frame::Sheet && m_key == "version") {
        if (wholeNonNegative)
            m_version = v;
        else
            m_version = 0; // a fraction or a negative number is no version of this format
        return true;
    }
    return value(ValueType::Number, nullptr);
}

bool SheetReader::value(ValueType type, std::string* text)
{
    if (m_frames.empty()) {
        m_rootSeen = true; // a lone value: not a sheet
        return true;
    }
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
        } else if (m_key == "rows") {
            m_rowsSeen = true;
            wrongType(0, "rows", type, "list");
        }
        break;
    case Frame::Rows:
        ++m_rowCount;
        wrongType(m_rowCount, "", type, "object");
        break;
    case Frame::Row:
        rowValue(type, text);
        break;
    case Frame::Results:
        resultValue(type, text);
        break;
    case Frame::Skipped:
        break;
    }
    return true;
}

void SheetReader::rowValue(ValueType type, std::string* text)
{
    const auto assign = [&](std::string& target) {
        if (text)
            target = std::move(*text);
        else
            wrongType(m_rowCount, m_key, type, "text");
    };
    if (m_key == "label") {
        assign(m_rows.back().label);
        return;
    }
    for (const InputKey& input : kInputKeys) {
        if (input.key == m_key) {
            assign(m_rows.back().inputs.*input.member);
            return;
        }
    }
    if (m_key == "results")
        wrongType(m_rowCount, m_key, type, "object");
}

void SheetReader::resultValue(ValueType type, std::string* text)
{
    for (const ResultKey& result : kResultKeys) {
        if (result.key == m_key) {
            if (text)
                (*m_rows.back().recorded).*result.member = std::move(*text);
            else
                wrongType(m_rowCount, m_key, type, "text");
            return;
        }
    }
}

bool SheetReader::open(ValueType type)
{
    if (m_frames.size() >= kMaxDepth) {
        m_tooDeep = true;
        return false;
    }
    Frame frame = Frame::Skipped;
    if (m_frames.empty()) {
        m_rootSeen = true;
        m_rootIsObject = type == ValueType::Object;
        frame = m_rootIsObject ? Frame::Sheet : Frame::Skipped;
    } else {
        switch (m_frames.back()) {
        case Frame::Sheet:
            if (m_key == "rows") {
                m_rowsSeen = true;
                if (type == ValueType::List)
                    frame = Frame::Rows;
                else
                    wrongType(0, "rows", type, "list");
            } else if (m_key == "format" || m_key == "version" || m_key == "profile") {
                value(type, nullptr);
            }
            break;
        case Frame::Rows:
            ++m_rowCount;
            // Past the limit, or after a bad row, rows are only counted.
            if (type != ValueType::Object)
                wrongType(m_rowCount, "", type, "object");
            else if (!m_error && m_rowCount <= kMaxRows) {
                m_rows.emplace_back();
                frame = Frame::Row;
            }
            break;
        case Frame::Row:
            if (m_key == "results" && type == ValueType::Object) {
                m_rows.back().recorded.emplace();
                frame = Frame::Results;
            } else {
                rowValue(type, nullptr);
            }
            break;
        case Frame::Results:
            resultValue(type, nullptr);
            break;
        case Frame::Skipped:
            break;
        }
    }
    m_frames.push_back(frame);
    return true;
}

bool SheetReader::close()
{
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
    if (m_error) {
        m_error->file = file;
        return m_error;
    }
    if (!m_rowsSeen) {
        error.kind = ReadErrorKind::MissingField;
        error.field = "rows";
        return error;
    }

    sheet = Sheet(std::move(m_profile));
    sheet.reserve(m_rows.size());
    for (Row& row : m_rows)
        sheet.appendRow(std::move(row));
    return std::nullopt;
}

} // namespace

std::string writeSheetJson(const Sheet& sheet)
{
    std::string out;
    out.reserve(128 + sheet.size() * 400);
    out += "{\n  ";
    appendMember(out, "format", kFormatName);
    out += ",\n  \"version\": " + std::to_string(kFormatVersion) + ",\n  ";
    appendMember(out, "profile", sheet.profileId());
    out += ",\n  \"rows\": [";
    bool first = true;
    for (const Row& row : sheet.rows()) {
        out += first ? "\n    {" : ",\n    {";
        first = false;
        appendMember(out, "label", row.label);
        for (const InputKey& input : kInputKeys) {
            out += ", ";
            appendMember(out, input.key, row.inputs.*input.member);
        }
        out += ", \"results\": {";
        const char* separator = "";
        for (const ResultKey& result : kResultKeys) {
            out += separator;
            separator = ", ";
            appendMember(out, result.key, row.outcome.shown.*result.member);
        }
        out += "}}";
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

ReadResult parseSheetJson(std::string_view bytes, std::string_view file)
{
    try {
        SheetReader reader;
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
