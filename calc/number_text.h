#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// A blank: a space or a tab, the only characters ParseFieldNumber skips around a
// number. The ideographic space and line breaks are not blanks.
inline constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether a field text counts as empty: nothing but blanks (space or tab), the
// same blanks ParseFieldNumber skips. Every "empty" in the program means this.
//
//   "" -> true      " \t " -> true      " 0 " -> false      "\xE3\x80\x80" (ideographic space) -> false
bool IsBlankText(std::string_view text);

// The text without the blanks at either end.
//
//   " 95\t" -> "95"      " \t " -> ""      "1 000" -> "1 000"
std::string_view TrimBlanks(std::string_view text);

// Converts a field text to a double. The full stop is the decimal separator in
// every locale, so the result never depends on the user's settings.
//
// Accepted: blanks (space or tab) before and after; an optional sign, + or -;
// decimal digits with at most one full stop, with digits on at least one side of
// it; an optional exponent: E or e, an optional sign and digits. A value too small
// for a double becomes the nearest double (possibly 0 with the number's sign).
//
// Throws CalcFailure(Conversion) for everything else: a text without digits (the
// empty text, blanks only, a lone sign or full stop), commas, "inf", "nan", hex
// forms, other characters, or a value too large for a double.
//
//   " 95 " -> 95      "1.5e1" -> 15      ".01575" -> 0.01575      "-" -> failure
double ParseFieldNumber(std::string_view text);

// ParseFieldNumber for a text that need not be a number: the value, or nullopt
// where ParseFieldNumber throws.
//
//   " 95 " -> 95      "abc" -> nullopt      "1e999" -> nullopt
std::optional<double> TryParseFieldNumber(std::string_view text);

// Writes a double as a field text that ParseFieldNumber reads back: at most 15
// significant digits rounded to nearest, no trailing zeros and no trailing full
// stop, a leading zero before a fraction, a minus sign only on negative values
// (negative zero is written 0).
//
// Plain decimal form is used for magnitudes from 1E-04 up to, but not including,
// 1E+15 (after rounding to 15 digits); outside that range, exponent form: the
// mantissa, E, a sign and at least two exponent digits. The few doubles whose
// rounding would pass the largest double are written 1.79769313486231E+308 (with
// their sign), so that every text written reads back. NaN and infinities have no
// field text; the calculations never pass them.
//
//   0.5 -> "0.5"      100 -> "100"      1.0 / 3 -> "0.333333333333333"
//   -0.0 -> "0"       1e15 -> "1E+15"   0.00001 -> "1E-05"
std::string FormatFieldNumber(double value);

// The longest text FormatFieldNumber writes: a sign, 15 digits, a full stop and an
// exponent of three digits.  -1.23456789012345E-300 -> 22 bytes
inline constexpr std::size_t kMaxFieldNumberBytes = 22;

} // namespace calc
