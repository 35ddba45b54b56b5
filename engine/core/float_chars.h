#pragma once
// Floating-point text conversions with the results of libstdc++'s std::to_chars / from_chars:
// the shortest text that reads back to the same value, or printf's digits for a precision.
// Stored files and recordings are written with these, so a toolchain whose library lacks the
// float overloads (std_compat.h) must still give the same bytes.
#include <charconv>

namespace engine {

// Shortest round-trip text; without a format, fixed or scientific, whichever is shorter
// (fixed on a tie), as std::to_chars(first, last, value) does.
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format fmt);
std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format fmt);
// printf's rounding of the value to `precision` digits (%.*f, %.*e, %.*g).
std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format fmt,
                                  int precision);

// Reads what std::from_chars reads: no leading space or '+', "inf"/"infinity"/"nan(...)" in any
// case; out of range (a finite text past the largest value, or a non-zero one that rounds to
// zero) leaves `value` unchanged.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value,
                                      std::chars_format fmt = std::chars_format::general);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value,
                                      std::chars_format fmt = std::chars_format::general);

}  // namespace engine
