/*
 * Converts floats and doubles to text and back on top of the C library's snprintf, strtof and
 * strtod. For output, special values are written first; for the rest Shortest finds the fewest
 * digits that read back to the value, a Style decides between fixed and scientific, and WriteFixed
 * or WriteScientific lays the digits out. The overload with a precision skips that search and
 * takes printf's digits. For input, ReadFloat checks the grammar itself and gives strtof or strtod
 * only the part it accepted. Results follow the std::to_chars and std::from_chars conventions: an
 * end pointer with an error code, and no terminator written.
 */
#include "engine/core/float_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine {
namespace {

// The shortest decimal digits that read back to the value: digits[0..count) with the first digit
// at 10^exponent.
struct Decimal {
    // Characters '0' to '9' without a terminator. Shortest fills at most max_digits10 of them, 17
    // for a double and 9 for a float.
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// A float has to go through strtof: reading it as a double and narrowing would round twice and
// could land on a neighbouring float.
template <class T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Parses printf's "%.*e" output of a positive finite value into digits and exponent.
void ParseScientific(const char* text, Decimal& d) {
    d.count = 0;
    const char* p = text;
    // "1.234e+02" becomes digits 1234, count 4, exponent 2. The loop relies on an 'e' being there,
    // which holds for finite values only.
    for (; *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    d.exponent = std::atoi(p + 1);
}

// Writes digits and exponent as "%.*e" text that strtod reads.
void FormatScientific(const Decimal& d, char* out) {
    char* p = out;
    *p++ = d.digits[0];
    if (d.count > 1) {
        *p++ = '.';
        std::memcpy(p, d.digits + 1, static_cast<std::size_t>(d.count - 1));
        p += d.count - 1;
    }
    // The exponent is written without padding, such as e5 or e-324, which fits the 8 bytes with
    // its terminator.
    std::snprintf(p, 8, "e%d", d.exponent);
}

// One unit more or less in the last digit (value > 0, so the first digit never drops to zero
// without the exponent following).
bool StepLastDigit(Decimal& d, int step) {
    int i = d.count - 1;
    if (step > 0) {
        // Carry: trailing nines turn to zeros until a digit can grow, so 1299 becomes 1300.
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            // All digits were nines: 999 becomes 100 one exponent higher, so the count stays the
            // same.
            d.digits[0] = '1';
            for (int k = 1; k < d.count; ++k)
                d.digits[k] = '0';
            ++d.exponent;
            return true;
        }
        ++d.digits[i];
        return true;
    }
    // Borrow: trailing zeros turn to nines until a digit can shrink, so 1300 becomes 1299.
    while (i >= 0 && d.digits[i] == '0')
        d.digits[i--] = '9';
    if (i < 0)
        return false;
    --d.digits[i];
    if (d.digits[0] == '0') {
        if (d.count == 1)
            return false;  // would be zero
        // 1000 - 1 = 0999: one digit fewer at a lower exponent; keep the length, add a 9.
        std::memmove(d.digits, d.digits + 1, static_cast<std::size_t>(d.count - 1));
        // With exponent 3, 1000 ends as 9999 with exponent 2, that is 999.9, the next four-digit
        // number below.
        d.digits[d.count - 1] = '9';
        --d.exponent;
    }
    return true;
}

// The shortest digits that read back exactly; among equally short ones the closest to the value.
template <class T>
void Shortest(T value, Decimal& d) {
    // This many digits are enough to tell any two values of T apart, so the search needs to go no
    // further.
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char text[48];
    for (int n = 1; n <= kMaxDigits; ++n) {
        // The precision of %e counts digits after the point, hence n - 1 for n digits. Widening a
        // float to double is exact, so printf rounds the true value.
        std::snprintf(text, sizeof text, "%.*e", n - 1, static_cast<double>(value));
        ParseScientific(text, d);
        if (ReadBack<T>(text) == value)
            return;
        // The correctly rounded digits miss, but a neighbour may still fall inside the value's
        // rounding interval (narrower on one side at a power of two).
        for (int step : {1, -1}) {
            // Each step starts from a copy, so the downward try is not built on the upward one. A
            // step past the largest finite value reads back as infinity and fails the comparison.
            Decimal c = d;
            if (!StepLastDigit(c, step) || c.count != n)
                continue;
            FormatScientific(c, text);
            if (ReadBack<T>(text) == value) {
                d = c;
                return;
            }
        }
    }
    // Reached only when the library's own max_digits10 digits do not read back exactly; those
    // digits are then used as they are.
    std::snprintf(text, sizeof text, "%.*e", kMaxDigits - 1, static_cast<double>(value));
    ParseScientific(text, d);
}

// Copies all of the text or nothing. When it does not fit, the result is `last` with
// value_too_large, as std::to_chars reports it.
std::to_chars_result Put(char* first, char* last, const char* text, std::size_t n) {
    if (static_cast<std::size_t>(last - first) < n)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

// Trailing zeros of the digits do not count (printf's %e of 1e20 gives "1.0000...e+20").
int Significant(const Decimal& d) {
    int n = d.count;
    while (n > 1 && d.digits[n - 1] == '0')
        --n;
    return n;
}

// Digits, a point if there is more than one digit, 'e' with its sign, and an exponent of at least
// two digits: 1.5e-07 gives 2 + 1 + 2 + 2 = 7. The minus sign is left out here and in FixedLength,
// so it cannot affect the comparison of the two.
std::size_t ScientificLength(const Decimal& d) {
    const int n = Significant(d);
    const int e = d.exponent < 0 ? -d.exponent : d.exponent;
    return static_cast<std::size_t>(n + (n > 1 ? 1 : 0) + 2 + (e >= 100 ? 3 : 2));
}

// Three layouts: 1200 (digits 12, exponent 3) takes 4 characters, 12.5 (digits 125, exponent 1)
// takes 4, and 0.00125 (digits 125, exponent -3) takes 2 + 2 + 3 = 7.
std::size_t FixedLength(const Decimal& d) {
    const int n = Significant(d);
    if (d.exponent >= n - 1)
        return static_cast<std::size_t>(d.exponent + 1);
    if (d.exponent >= 0)
        return static_cast<std::size_t>(n + 1);
    return static_cast<std::size_t>(2 - d.exponent - 1 + n);
}

std::to_chars_result WriteScientific(char* first, char* last, bool negative, const Decimal& d) {
    char text[40];
    std::size_t k = 0;
    if (negative)
        text[k++] = '-';
    const int n = Significant(d);
    text[k++] = d.digits[0];
    if (n > 1) {
        text[k++] = '.';
        for (int i = 1; i < n; ++i)
            text[k++] = d.digits[i];
    }
    const int e = d.exponent;
    // %02d pads the exponent to two digits and lets a third through: 1e+05, 1e-300.
    // ScientificLength counts on the same rule.
    k += static_cast<std::size_t>(
        std::snprintf(text + k, sizeof text - k, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e));
    return Put(first, last, text, k);
}

std::to_chars_result WriteFixed(char* first, char* last, bool negative, double magnitude,
                                const Decimal& d) {
    const int n = Significant(d);
    char* p = first;
    // Measured from p, not first, so a minus sign already written counts against the space left.
    auto room = [&](std::size_t k) { return static_cast<std::size_t>(last - p) >= k; };
    if (negative) {
        if (!room(1))
            return {last, std::errc::value_too_large};
        *p++ = '-';
    }
    if (d.exponent >= n - 1) {
        // A whole number: every digit of its exact value, as libstdc++ writes it.
        char text[320];
        // The largest double has 309 digits before the point, so 320 bytes hold any of them. The
        // length is taken from snprintf because it can differ from FixedLength: 1e23 is written as
        // 99999999999999991611392, 23 digits instead of 24.
        const int len = std::snprintf(text, sizeof text, "%.0f", magnitude);
        const std::to_chars_result r = Put(p, last, text, static_cast<std::size_t>(len));
        return r;
    }
    const std::size_t need = FixedLength(d);
    if (!room(need))
        return {last, std::errc::value_too_large};
    // The exponent is below n - 1 here, so at least one digit follows the point: 125 with exponent
    // 1 gives 12.5.
    if (d.exponent >= 0) {
        for (int i = 0; i < n; ++i) {
            *p++ = d.digits[i];
            if (i == d.exponent)
                *p++ = '.';
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        // Exponent -3 puts two zeros between the point and the first digit, as in 0.00125.
        for (int i = 0; i < -d.exponent - 1; ++i)
            *p++ = '0';
        for (int i = 0; i < n; ++i)
            *p++ = d.digits[i];
    }
    return {p, std::errc()};
}

// Zero, infinities and NaNs, written the same in every format; false for other values.
bool Special(char* first, char* last, double value, std::chars_format fmt,
             std::to_chars_result& out) {
    // signbit also sees the sign of -0.0 and of a NaN, which a comparison with zero would miss.
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        out = negative ? Put(first, last, "-nan", 4) : Put(first, last, "nan", 3);
        return true;
    }
    if (std::isinf(value)) {
        out = negative ? Put(first, last, "-inf", 4) : Put(first, last, "inf", 3);
        return true;
    }
    // Zero has to be caught before Shortest, whose digit stepping expects a positive value. Only
    // the scientific format gives it an exponent.
    if (value == 0) {
        const bool sci = fmt == std::chars_format::scientific;
        const char* text = sci ? (negative ? "-0e+00" : "0e+00") : (negative ? "-0" : "0");
        out = Put(first, last, text, std::strlen(text));
        return true;
    }
    return false;
}

// Plain stands for a call without a format, which has no std::chars_format value of its own.
enum class Style { Plain, Fixed, Scientific, General };

template <class T>
std::to_chars_result ShortestToChars(char* first, char* last, T value, Style style) {
    std::to_chars_result r{};
    const std::chars_format fmt =
        style == Style::Scientific ? std::chars_format::scientific : std::chars_format::fixed;
    if (Special(first, last, static_cast<double>(value), fmt, r))
        return r;
    const bool negative = std::signbit(value);
    const T magnitude = negative ? -value : value;
    Decimal d;
    Shortest(magnitude, d);
    bool fixed = false;
    switch (style) {
        case Style::Plain:
            // 10000 and 1e+04 tie at five characters and stay fixed; 100000 is longer than 1e+05
            // and turns scientific.
            fixed = FixedLength(d) <= ScientificLength(d);
            break;
        case Style::Fixed:
            fixed = true;
            break;
        case Style::Scientific:
            fixed = false;
            break;
        // 100000 has exponent 5 and stays fixed, while 1000000 becomes 1e+06.
        case Style::General:
            // printf's %g rule with its default precision of six.
            fixed = d.exponent >= -4 && d.exponent < 6;
            break;
    }
    return fixed ? WriteFixed(first, last, negative, static_cast<double>(magnitude), d)
                 : WriteScientific(first, last, negative, d);
}

Style StyleOf(std::chars_format fmt) {
    switch (fmt) {
        case std::chars_format::fixed:
            return Style::Fixed;
        case std::chars_format::scientific:
            return Style::Scientific;
        // Hex does not get this far, since the callers refuse it first.
        default:
            return Style::General;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Case-insensitive match of a lower-case word at p.
bool Word(const char* p, const char* last, const char* word) {
    // Setting bit 0x20 folds ASCII capitals to lower case. The end is tested before each read
    // because the input need not be terminated.
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word)
            return false;
    return true;
}

// The grammar is scanned here because strtod accepts more, such as leading spaces, '+' and hex:
// "0x1p3" must read as 0 and stop at the 'x'. On a syntax error the pointer returned is `first`,
// and `value` is written only on success.
template <class T>
std::from_chars_result ReadFloat(const char* first, const char* last, T& value,
                                 std::chars_format fmt) {
    if (fmt == std::chars_format::hex)
        return {first, std::errc::invalid_argument};  // not used by the game
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    if (Word(p, last, "inf")) {
        p += 3;
        // A partial tail is not consumed: "infinit" reads as "inf" and stops before "init".
        if (Word(p, last, "inity"))
            p += 5;
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p, std::errc()};
    }
    if (Word(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            // The bracketed part is consumed only if it closes: "nan(12" stops right after "nan".
            // Its characters do not affect the value.
            const char* q = p + 1;
            while (q != last &&
                   (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
                ++q;
            if (q != last && *q == ')')
                p = q + 1;
        }
        const T nan = std::numeric_limits<T>::quiet_NaN();
        value = negative ? -nan : nan;
        return {p, std::errc()};
    }
    const char* start = p;
    bool nonZero = false;
    int digits = 0;
    for (; p != last && IsDigit(*p); ++p, ++digits)
        nonZero |= *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && IsDigit(*p); ++p, ++digits)
            nonZero |= *p != '0';
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass while "." and "-" do
    // not.
    if (digits == 0)
        return {first, std::errc::invalid_argument};
    const char* mantissaEnd = p;
    if (fmt != std::chars_format::fixed && p != last && (*p | 0x20) == 'e') {
        // q looks ahead and p follows only once a digit is found, so "1e+" reads as 1 and stops at
        // the 'e'.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q))
                ++q;
            p = q;
        }
    }
    // The scientific format demands an exponent; p still at the mantissa's end means none was
    // read.
    if (fmt == std::chars_format::scientific && p == mantissaEnd)
        return {first, std::errc::invalid_argument};
    // strtod reads the same text once it is terminated; the sign is put back afterwards.
    const std::size_t n = static_cast<std::size_t>(p - start);
    char small[128];
    std::string large;
    char* text = small;
    // The extra one is for the terminator, so up to 127 characters avoid the string.
    if (n + 1 > sizeof small) {
        large.assign(start, n);
        text = large.data();
    } else {
        std::memcpy(small, start, n);
        small[n] = '\0';
    }
    errno = 0;
    const T parsed = ReadBack<T>(text);
    // nonZero tells a true zero such as "0.00" or "0e5" from "1e-999", which only rounds to zero.
    // Infinity at this point means a finite text was too large.
    if (nonZero && (parsed == 0 || std::isinf(parsed)))
        return {p, std::errc::result_out_of_range};
    // Negating afterwards keeps the sign of zero, so "-0" reads as -0.0.
    value = negative ? -parsed : parsed;
    return {p, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return ShortestToChars(first, last, value, Style::Plain);
}

// Floats need their own overload so that digits are tested against the float: 0.1f gives 0.1,
// where the widened double would give 0.10000000149011612.
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return ShortestToChars(first, last, value, Style::Plain);
}

std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format fmt) {
    if (fmt == std::chars_format::hex)
        return {last, std::errc::invalid_argument};
    return ShortestToChars(first, last, value, StyleOf(fmt));
}

std::to_chars_result FloatToChars(char* first, char* last, float value, std::chars_format fmt) {
    if (fmt == std::chars_format::hex)
        return {last, std::errc::invalid_argument};
    return ShortestToChars(first, last, value, StyleOf(fmt));
}

std::to_chars_result FloatToChars(char* first, char* last, double value, std::chars_format fmt,
                                  int precision) {
    const char* pattern = fmt == std::chars_format::fixed        ? "%.*f"
                          : fmt == std::chars_format::scientific ? "%.*e"
                          : fmt == std::chars_format::general    ? "%.*g"
                                                                 : nullptr;
    if (pattern == nullptr)
        return {last, std::errc::invalid_argument};
    // Handled apart from printf so the spelling matches the other overloads. Zero goes on to
    // printf, because there the precision decides its digits.
    if (std::isnan(value) || std::isinf(value)) {
        std::to_chars_result r{};
        Special(first, last, value, fmt, r);
        return r;
    }
    const std::size_t room = static_cast<std::size_t>(last - first);
    char small[512];
    const int len = std::snprintf(small, sizeof small, pattern, precision, value);
    if (len < 0)
        return {last, std::errc::invalid_argument};
    // snprintf returns the length without the terminator, so a length equal to the buffer size was
    // already cut short.
    if (static_cast<std::size_t>(len) < sizeof small)
        return Put(first, last, small, static_cast<std::size_t>(len));
    // Checked before the string is allocated, so a result that cannot fit costs no memory.
    if (room < static_cast<std::size_t>(len))
        return {last, std::errc::value_too_large};
    std::string big(static_cast<std::size_t>(len) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern, precision, value);
    return Put(first, last, big.data(), static_cast<std::size_t>(len));
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value,
                                      std::chars_format fmt) {
    return ReadFloat(first, last, value, fmt);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value,
                                      std::chars_format fmt) {
    return ReadFloat(first, last, value, fmt);
}

}  // namespace engine
