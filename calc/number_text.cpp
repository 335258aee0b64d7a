#include "calc/number_text.h"

#include "calc/calc_failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace calc {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void conversionFailure() { throw CalcFailure(FailureKind::Conversion); }

// The decimal order of magnitude of a number already known to fit the grammar
// and to be non-zero: positive for values of 1 and more. Only its sign is used,
// to tell an overflow from an underflow, so the exponent saturates.
std::int64_t decimalMagnitude(std::string_view digits)
{
    const auto point = digits.find('.');
    const auto expPos = digits.find_first_of("eE");
    const std::string_view mantissa = digits.substr(0, expPos);

    std::int64_t exponent = 0;
    if (expPos != std::string_view::npos) {
        std::string_view e = digits.substr(expPos + 1);
        bool negative = false;
        if (!e.empty() && (e.front() == '+' || e.front() == '-')) {
            negative = e.front() == '-';
            e.remove_prefix(1);
        }
        for (char c : e)
            exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
    }

    const auto intEnd = std::min(point, mantissa.size());
    const auto firstNonZero = mantissa.find_first_of("123456789");
    if (firstNonZero < intEnd)
        return exponent + static_cast<std::int64_t>(intEnd - firstNonZero);
    // Only a fraction: 0.001 has two zeros after the point, magnitude -2.
    return exponent - static_cast<std::int64_t>(firstNonZero - intEnd - 1);
}

// n ten-thousandths (n not 0, |n| below 10^15) in plain decimal form, without
// trailing zeros: 4200 -> "0.42", -15 -> "-0.0015", 1000000 -> "100".
std::string writeTenThousandths(std::int64_t n)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n < 0 ? -n : n).ptr;
    std::string_view whole(digits.data(), static_cast<std::size_t>(end - digits.data()));
    std::string fraction(4, '0');
    const std::size_t fractionDigits = std::min<std::size_t>(whole.size(), 4);
    whole.copy(fraction.data() + 4 - fractionDigits, fractionDigits, whole.size() - fractionDigits);
    whole.remove_suffix(fractionDigits);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    std::string text;
    if (n < 0)
        text.push_back('-');
    text.append(whole.empty() ? std::string_view("0") : whole);
    if (!fraction.empty())
        text.append(".").append(fraction);
    return text;
}

} // namespace

bool IsBlankText(std::string_view text)
{
    for (const char c : text)
        if (!IsBlank(c))
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

double ParseFieldNumber(std::string_view text)
{
    text = TrimBlanks(text);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    // Check the whole grammar here: from_chars alone would also take "inf", "nan"
    // and stop early at a comma.
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        conversionFailure();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t expStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == expStart)
            conversionFailure();
    }
    if (i != text.size())
        conversionFailure();

    const std::string_view digits = text;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (decimalMagnitude(digits) > 0)
            conversionFailure();
        value = 0; // below the smallest subnormal: the nearest double is zero
    } else if (ec != std::errc() || end != digits.data() + digits.size()) {
        conversionFailure();
    }
    return negative ? -value : value;
}

std::optional<double> TryParseFieldNumber(std::string_view text)
{
    try {
        return ParseFieldNumber(text);
    } catch (const CalcFailure&) {
        return std::nullopt;
    }
}

std::string FormatFieldNumber(double value)
{
    if (value == 0)
        return "0"; // negative zero too
    // Rounded to 15 digits, the doubles above this one would read 1.79769313486232E+308,
    // which is past the largest double and could not be read back; they are written
    // as the largest 15-digit number that can.
    constexpr double kLargestReadable = 1.79769313486231e308;
    if (std::abs(value) > kLargestReadable)
        return value < 0 ? "-1.79769313486231E+308" : "1.79769313486231E+308";
    // A whole number of ten-thousandths, as every rounded result and most typed
    // values are, is written straight from that whole number, which is quick. When
    // n / 10^4 rounds to the value, the decimal n * 10^-4 reads back as the value;
    // with at most 15 digits it is then also the value's 15-digit rounding, since
    // 15-digit decimals lie more than four doubles apart and no other can be nearer.
    constexpr double kScale = 1e4;
    const double scaled = std::nearbyint(value * kScale);
    if (std::abs(scaled) < 1e15 && scaled / kScale == value)
        return writeTenThousandths(static_cast<std::int64_t>(scaled));

    std::array<char, 32> buffer{};
    // %.15g rules: exponent form below 1e-4 and from 1e15, trailing zeros removed.
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    if (ec != std::errc())
        return "0"; // cannot happen: 32 characters hold any 15-digit double
    std::string text(buffer.data(), end);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

} // namespace calc
