/*
 * Builds compact JSON text by joining strings: the number formatters turn doubles into JSON-ready
 * text through std::to_chars, jsonString quotes text through nlohmann::json, and JsonObject and
 * JsonArray append members to a string. Each builder starts with only its opening brace or
 * bracket, and str() adds the closing one to a copy. Every builder method returns the builder so
 * calls chain. A nested value is passed in as finished text, taken from another builder's str().
 */
#include "cli/json_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace cli {

std::string shortestNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    // nlohmann::json writes doubles with Grisu2, which is exact but not always the
    // shortest; to_chars is both.
    std::array<char, 32> buffer;
    // 32 characters hold the shortest round-trip form of any double: even one like
    // -2.2250738585072014e-308 takes only 24.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

std::string fixedNumber(double value, int decimals, bool sign)
{
    if (!std::isfinite(value))
        return "null";
    // Fixed notation of a value near the largest double has 309 digits before the point, so the
    // buffer is sized for that plus the sign and the decimals.
    std::array<char, 400> buffer;
    char* begin = buffer.data();
    // signbit is used rather than value >= 0, so -0.0 keeps its minus sign and gets no plus.
    if (sign && !std::signbit(value))
        *begin++ = '+';
    const auto written =
        std::to_chars(begin, buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), written.ptr);
}

std::string scientificNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return "null";
    std::array<char, 64> buffer;
    const auto written = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, decimals);
    return std::string(buffer.data(), written.ptr);
}

std::string jsonString(std::string_view text)
{
    // Indent -1 gives the compact form. The replace handler lets dump substitute bad bytes instead
    // of throwing.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonObject& JsonObject::json(std::string_view key, std::string_view value)
{
    // A size above 1 means something follows the opening brace, so a comma separates this member
    // from the previous one; the first member gets none.
    if (m_text.size() > 1)
        m_text += ',';
    m_text += jsonString(key);
    m_text += ':';
    m_text += value;
    return *this;
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value)
{
    return json(key, jsonString(value));
}

JsonObject& JsonObject::number(std::string_view key, double value)
{
    return json(key, shortestNumber(value));
}

JsonObject& JsonObject::integer(std::string_view key, long long value)
{
    return json(key, std::to_string(value));
}

JsonObject& JsonObject::null(std::string_view key) { return json(key, "null"); }

JsonArray& JsonArray::json(std::string_view value)
{
    if (m_text.size() > 1)
        m_text += ',';
    m_text += value;
    return *this;
}

} // namespace cli
