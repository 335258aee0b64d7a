#pragma once

#include <string>
#include <string_view>

namespace cli {

// The shortest text that reads back as exactly `value` (std::to_chars without a
// precision), which is also a JSON number; "null" for a value that is not finite.
//
//   0.1 -> "0.1"    100 -> "100"    1e21 -> "1e+21"    1.0 / 3 -> "0.3333333333333333"
std::string shortestNumber(double value);

// `value` with `decimals` digits after the full stop, rounded to nearest; with
// `sign`, a plus sign before a value that is not negative.
//
//   (0.5432, 2) -> "0.54"    (3.3611, 2, sign) -> "+3.36"    (-0.004, 2, sign) -> "-0.00"
std::string fixedNumber(double value, int decimals, bool sign = false);

// `value` in exponent form with `decimals` digits after the full stop.
//
//   (3.538489e-07, 4) -> "3.5385e-07"
std::string scientificNumber(double value, int decimals);

// A JSON string holding `text` (UTF-8, quotes and control characters escaped; a
// byte sequence that is not UTF-8 becomes U+FFFD).
std::string jsonString(std::string_view text);

// Writes one JSON object member by member, in the order the members are added,
// without blanks: {"a":1,"b":"x"}.
class JsonObject {
public:
    JsonObject& text(std::string_view key, std::string_view value);
    JsonObject& number(std::string_view key, double value);
    JsonObject& integer(std::string_view key, long long value);
    JsonObject& null(std::string_view key);
    // A value that is JSON text already (a nested object or array).
    JsonObject& json(std::string_view key, std::string_view value);

    std::string str() const { return m_text + "}"; }

private:
    std::string m_text = "{";
};

// Writes a JSON array of values that are JSON text already: [{"a":1},{"a":2}].
class JsonArray {
public:
    JsonArray& json(std::string_view value);

    std::string str() const { return m_text + "]"; }

private:
    std::string m_text = "[";
};

} // namespace cli
