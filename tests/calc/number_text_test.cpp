/*
 * Tests the routines that turn a calculator field's text into a double and a double back into
 * field text, along with the failure type they throw and the blank helpers. The parse tests use
 * tables of accepted texts with their exact values, and rejected texts that must throw a
 * CalcFailure of kind Conversion. The format tests compare written text three ways: with fixed
 * strings, with a parse-and-write round trip, and with the C library's %.15G over many drawn
 * doubles, after pinning the C numeric locale. The last tests check that IsBlankText, TrimBlanks
 * and TryParseFieldNumber agree with what the parser skips and refuses.
 */
#include "calc/calc_failure.h"
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using calc::CalcFailure;
using calc::FailureKind;
using calc::FormatFieldNumber;
using calc::ParseFieldNumber;

// One accepted row: a label for the trace, the field text, and the double the parser must return,
// compared with plain == so the value must match exactly.
struct Accepted {
    const char* name;
    std::string text;
    double value;
};

// The tables of accepted, rejected and written texts replay the examples of number_text.h.
TEST(ParseFieldNumber, AcceptsTheFieldGrammar)
{
    // The pairs show where the grammar draws lines: "0e99999" is accepted as 0 despite its huge
    // exponent, and "1e-400" underflows to 0 and is accepted, while "1e999" in the reject table
    // overflows and is refused.
    const Accepted rows[] = {
        {"blanks-around", " 95 ", 95},
        {"tabs-around", "\t70\t", 70},
        {"exponent", "1.5e1", 15},
        {"upper-exponent-signed", "25E-1", 2.5},
        {"exponent-plus", "1e+3", 1000},
        {"leading-point", ".01575", 0.01575},
        {"trailing-point", "5.", 5},
        {"plus-sign", "+4.18", 4.18},
        {"minus-sign", "-0.5", -0.5},
        {"leading-zeros", "007", 7},
        {"zero-exponent-huge", "0e99999", 0},
        {"subnormal", "1e-320", 1e-320},
        {"underflow-to-zero", "1e-400", 0},
        {"long-fraction", "0.1000000000000000055511151231257827", 0.1},
        {"largest-double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
    };
    for (const auto& row : rows) {
        // SCOPED_TRACE tags any failure inside this iteration with the row's label, so a broken
        // row can be found in the table.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseFieldNumber(row.text), row.value);
    }
}

// EXPECT_EQ(v, 0) also holds for a positive zero, so signbit is what proves the minus survives the
// underflow.
TEST(ParseFieldNumber, UnderflowKeepsTheSign)
{
    const double v = ParseFieldNumber("-1e-999999999999");
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(std::signbit(v));
}

// Each text must throw, and the throw must be a CalcFailure of kind Conversion. The texts include
// blank or sign-only input, a comma or inner space, hexadecimal, inf and nan, overflowing
// exponents, and a newline at either end.
TEST(ParseFieldNumber, RejectsEverythingElse)
{
    const char* rows[] = {
        "",
        " ",
        "\t",
        "-",
        "+",
        ".",
        "-.",
        "e5",
        ".e5",
        "1e",
        "1e+",
        "1.2.3",
        "1,5",
        "1 000",
        "+-1",
        "--1",
        "1e5.5",
        "inf",
        "-inf",
        "nan",
        "infinity",
        "0x10",
        "0x1p3",
        "12abc",
        "１２",
        "1e999",
        "-1e999",
        "2e308",
        "1e99999999999999999999",
        "\xE5\x8F\x8C",
        "5\n",
        "\n5",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        // If the parser returns, ADD_FAILURE records a non-fatal failure and the loop moves to the
        // next text. An exception of any other type is not caught here and ends the test.
        try {
            ParseFieldNumber(text);
            ADD_FAILURE() << "accepted";
        } catch (const CalcFailure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::Conversion);
        }
    }
}

// The two-byte string holds '5' then a NUL, and the NUL must count as a stray character; the parse
// must not stop at it as a C string would.
TEST(ParseFieldNumber, EmbeddedNulIsNotAnEnd)
{
    EXPECT_THROW(ParseFieldNumber(std::string("5\0", 2)), CalcFailure);
}

// The rows show the rules: 15 significant digits (1/3 gives fifteen 3s), no trailing zeros or bare
// point ("2"), negative zero as "0", and plain form from 1e-4 up to below 1e15. Outside that range
// the form is exponent with a sign and two digits. 999999999999999.9 becomes 1E+15, so the switch
// is decided after rounding.
TEST(FormatFieldNumber, WritesFieldText)
{
    const struct {
        const char* name;
        double value;
        const char* text;
    } rows[] = {
        {"half", 0.5, "0.5"},
        {"hundred", 100, "100"},
        {"whole", 2.0, "2"},
        {"third", 1.0 / 3, "0.333333333333333"},
        {"negative", -144, "-144"},
        {"negative-zero", -0.0, "0"},
        {"fifteen-digits", 123456789.012345678, "123456789.012346"},
        {"smallest-plain", 1e-4, "0.0001"},
        {"below-plain", 1e-5, "1E-05"},
        {"largest-plain", 999999999999999.0, "999999999999999"},
        {"exponent-form-from-1e15", 1e15, "1E+15"},
        {"rounds-into-exponent", 999999999999999.9, "1E+15"},
        {"large", 1.5e300, "1.5E+300"},
        {"largest-double-stays-readable", -1.7976931348623157e308, "-1.79769313486231E+308"},
        {"flow", 95.69377990430622, "95.6937799043062"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatFieldNumber(row.value), row.text);
    }
}

// Writing, reading back and writing again must give the same text. The value read back must lie
// within a relative 1e-14 of the original, which 15 significant digits keep.
TEST(FormatFieldNumber, RoundTripsThroughTheParser)
{
    const double values[] = {0.1, 1.0 / 3, 2.0 / 3, 95.69377990430622, 1e-300, 4.9e-324, 1e-5, 123456.789,
        -0.000123456789012345678, 1.7976931348623157e308, 143.540669856459};
    for (double value : values) {
        const std::string text = FormatFieldNumber(value);
        SCOPED_TRACE(text);
        const double back = ParseFieldNumber(text);
        EXPECT_EQ(FormatFieldNumber(back), text);
        EXPECT_NEAR(back, value, std::abs(value) * 1e-14);
    }
}

// The text a CalcFailure gives through what() is the same name failureKindName gives for its kind.
TEST(CalcFailure, NamesItsKind)
{
    const CalcFailure failure(FailureKind::DivisionByZero);
    EXPECT_EQ(failure.kind(), FailureKind::DivisionByZero);
    EXPECT_STREQ(failure.what(), "division by zero");
    EXPECT_EQ(calc::failureKindName(FailureKind::Conversion), "conversion failure");
    EXPECT_EQ(calc::failureKindName(FailureKind::Implausible), "implausible input");
}

} // namespace

namespace {

// An independent reference: the C library's %.15G, which rounds to 15 significant
// digits, drops trailing zeros and switches to exponent form below 1E-04 and from
// 1E+15 on. The C locale, which the test pins, makes the separator a full stop.
std::string referenceFormat(double value)
{
    if (value == 0)
        return "0"; // %.15G writes a negative zero as "-0"; a field shows "0"
    // 64 bytes is far more than the longest %.15G text, such as the 22-byte
    // "-1.79769313486231E+308".
    char buffer[64];
    // snprintf returns the character count without the terminating NUL, which sizes the string
    // exactly.
    const int length = std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Checks FormatFieldNumber against the reference over well over half a million doubles from
// several sources, and checks that each text fits kMaxFieldNumberBytes.
TEST(FormatFieldNumber, AgreesWithFifteenDigitRoundingEverywhere)
{
    // The reference's decimal separator depends on LC_NUMERIC. If setlocale reports failure,
    // ASSERT stops the test rather than comparing against a different separator.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    // A fixed seed draws the same values on every run, so a failure repeats.
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<int> digits(1, 17);
    std::uniform_int_distribution<int> exponents(-30, 30);
    int checked = 0;
    auto check = [&](double value) {
        // The largest double rounds under %.15G to 1.79769313486232E+308, a text above the largest
        // double that the parser refuses as overflow. The WritesFieldText table shows the field
        // writing ...231 there, so values past 1.79769313486231e308 are left out of the
        // comparison.
        if (!std::isfinite(value) || std::abs(value) > 1.79769313486231e308)
            return;
        const std::string text = FormatFieldNumber(value);
        // hexfloat prints the exact bits of a failing value. A failed ASSERT leaves only the
        // lambda, so the loops go on and that value is not counted.
        ASSERT_EQ(text, referenceFormat(value)) << std::hexfloat << value;
        ASSERT_LE(text.size(), calc::kMaxFieldNumberBytes) << text;
        ++checked;
    };
    // Every bit pattern is as likely as any other: all magnitudes, subnormals too.
    for (int i = 0; i < 200000; ++i)
        check(std::bit_cast<double>(random()));
    // Decimal-looking values near the switch to exponent form and at every length.
    for (int i = 0; i < 200000; ++i) {
        // The remainder keeps up to 17 decimal digits whatever the draw of digits below.
        const double mantissa = static_cast<double>(random() % 100000000000000000ULL);
        // Scales by 10 to the power of (exponent minus digits). For example, mantissa 12345 with
        // exponent 3 and digits 5 gives 123.45.
        const double value = mantissa * std::pow(10.0, exponents(random) - digits(random));
        check(value);
        // The neighbouring doubles on each side test rounding right at each drawn decimal.
        check(std::nextafter(value, 0.0));
        check(std::nextafter(value, 1e300));
    }
    // Whole numbers of hundredths and ten-thousandths, as the result line holds.
    for (int k = -300000; k <= 300000; k += 7) {
        // k steps by 7 from -300000 to 300000, giving hundredths from -3000 to 3000 and
        // ten-thousandths from -30 to 30.
        check(k / 100.0);
        check(k / 10000.0);
        check(std::nextafter(k / 100.0, 0.0));
    }
    // These edges sit on the switches and rounding ties. 999999999999999.4 and .5 straddle the
    // round into 1E+15, 0.000099999999999999995 may round up to 1E-04, and 5e-324 and
    // 2.2250738585072014e-308 are the smallest subnormal and normal doubles.
    for (double edge :
        {1e15, 99999999999.9999, 100000000000.0001, 0.00015, -0.0001, 999999999999999.4, 999999999999999.5,
            1e-4, 0.000099999999999999995, 1e-5, 5e-324, 2.2250738585072014e-308, 0.1, 100.0, 1.005,
            -1.23456789012345e-300, -1.79769313486231e308, -0.000123456789012345, -123456789012345.0})
        check(edge);
    // "-1.23456789012345E-300" has a sign, 15 digits, a point and a five-character exponent: 22
    // bytes. The check makes the byte bound equal to the longest text, not merely above it.
    EXPECT_EQ(FormatFieldNumber(-1.23456789012345e-300).size(), calc::kMaxFieldNumberBytes);
    // Confirms that the loops really ran through check rather than being skipped or cut short.
    EXPECT_GT(checked, 500000);
}

} // namespace

// The header's examples, and the blanks the number grammar itself skips: a text the
// parser would call "no digits" because of blanks alone is blank, and nothing else is.
TEST(IsBlankText, OnlySpacesAndTabsAreBlank)
{
    // Only spaces and tabs are blank, and the empty text is blank too. A newline, carriage return,
    // NUL or multi-byte sequence is not.
    const struct {
        std::string_view text;
        bool blank;
    } cases[] = {{"", true}, {" \t ", true}, {" ", true}, {"\t", true}, {" 0 ", false},
        {"\xE3\x80\x80", false}, {"\n", false}, {"\r", false}, {std::string_view("\0", 1), false},
        {"abc", false}};
    for (const auto& c : cases)
        EXPECT_EQ(calc::IsBlankText(c.text), c.blank) << '"' << c.text << '"';
}

// The header's examples; trimming takes exactly the blanks IsBlankText counts.
TEST(TrimBlanks, TakesBlanksOffBothEndsOnly)
{
    // Only spaces and tabs at the two ends go. An inner blank, a newline, or a multi-byte sequence
    // at the start stays.
    const struct {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {{" 95\t", "95"}, {" \t ", ""}, {"1 000", "1 000"}, {"", ""},
        {"\xE3\x80\x80"
         "5",
            "\xE3\x80\x80"
            "5"},
        {"\n5\n", "\n5\n"}};
    for (const auto& c : cases)
        EXPECT_EQ(calc::TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
}

// A text ParseFieldNumber takes gives its value; one it refuses gives none.
TEST(TryParseFieldNumber, IsParseFieldNumberWithoutTheFailure)
{
    // The optional holds the same double the throwing parser would return.
    EXPECT_EQ(calc::TryParseFieldNumber(" 95 "), 95.0);
    EXPECT_EQ(calc::TryParseFieldNumber("-1.5e1"), -15.0);
    // Overflow, empty, blank, inf and a comma all give an empty optional instead of a CalcFailure.
    for (const std::string_view refused : {"abc", "1e999", "", " ", "inf", "1,5"})
        EXPECT_EQ(calc::TryParseFieldNumber(refused), std::nullopt) << refused;
}
