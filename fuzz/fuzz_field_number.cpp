// Any bytes as the text of a field.
//
// The parser converts the text or throws a conversion failure, nothing else. It
// agrees with the C library's strtod (the fuzzer runs in the "C" locale) on every
// text made of the characters of a decimal number: the same texts accepted, bit
// for bit the same value, and a failure exactly where strtod overflows. A text
// with any other character is rejected. Every accepted value is written as a text
// that reads back and is written again unchanged, within 15 significant digits.

#include "calc/calc_failure.h"
#include "calc/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(
        stderr, "fuzz_field_number: %s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view text)
{
    if (!ok)
        fail(what, text);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string_view withoutBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// What strtod makes of a text: accepted only when it reads the whole text and
// does not overflow (glibc returns an infinity with ERANGE then; an underflow
// returns the nearest double, which the parser must give too).
struct Reference {
    bool accepted;
    double value;
};

Reference strtodReference(std::string_view number)
{
    const std::string copy(number);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    const bool whole = !copy.empty() && end == copy.c_str() + copy.size();
    const bool overflow = errno == ERANGE && std::isinf(value);
    return {whole && !overflow, value};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    bool accepted = false;
    double value = 0;
    try {
        value = calc::ParseFieldNumber(text);
        accepted = true;
    } catch (const calc::CalcFailure& failure) {
        check(failure.kind() == calc::FailureKind::Conversion,
            "a parse failure that is not a conversion failure", text);
    }

    // strtod also reads hex, inf, nan and leading line breaks, so it only judges
    // texts written with the characters of a decimal number.
    const std::string_view number = withoutBlanks(text);
    if (!number.empty() && number.find_first_not_of("0123456789+-.eE") == std::string_view::npos) {
        const Reference reference = strtodReference(number);
        check(accepted == reference.accepted,
            accepted ? "accepted, strtod rejects" : "rejected, strtod accepts", text);
        if (accepted)
            check(sameBits(value, reference.value), "a value other than strtod's", text);
    } else {
        check(!accepted, "accepted a text that is not a decimal number", text);
    }
    if (!accepted)
        return 0;

    check(std::isfinite(value), "converted to a value that is not finite", text);
    const std::string written = calc::FormatFieldNumber(value);
    check(!written.empty() && written.find_first_not_of("0123456789.-+E") == std::string::npos,
        "a written text with characters other than digits, point, signs and E", written);
    double back = 0;
    try {
        back = calc::ParseFieldNumber(written);
    } catch (const calc::CalcFailure&) {
        fail("the written text does not read back", written);
    }
    check(calc::FormatFieldNumber(back) == written, "the written text is written differently again", written);
    // Fifteen digits hold the value to half a unit in the 15th digit; reading the
    // text back adds at most as much again.
    check(std::abs(back - value) <= std::abs(value) * 1e-14, "the written text is too far from the value",
        written);
    check(
        (back == 0) == (value == 0), "zero read back from a value that is not zero, or the reverse", written);
    check(
        back == 0 || std::signbit(back) == std::signbit(value), "the written text changes the sign", written);
    return 0;
}
