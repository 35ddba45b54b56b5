#include "framework/level/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace Corvane::Framework::Level {

namespace {
// Plain notation is kept while the decimal point lies within max(digits, 9) places of the first
// digit and no more than three zeros follow it, as the general format of the runtime does.
constexpr int kPlainDigits = 9;
constexpr int kSmallestPlainScale = -3;
}  // namespace

void NumberText::AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // Shortest round-trip digits, as d.ddde±x.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t i = 0;
    if (sci[i] == '-') {
        out += '-';
        ++i;
    }
    char digits[16];
    int count = 0;
    for (; i < sci.size() && sci[i] != 'e'; ++i)
        if (sci[i] != '.')
            digits[count++] = sci[i];
    int exponent = 0;
    std::from_chars(sci.data() + i + 1 + (sci[i + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    const std::string_view d(digits, static_cast<std::size_t>(count));
    // Position of the decimal point relative to the first digit.
    const int scale = exponent + 1;
    const int maxDigits = count > kPlainDigits ? count : kPlainDigits;
    if (scale > maxDigits || scale < kSmallestPlainScale) {
        out += d[0];
        if (count > 1) {
            out += '.';
            out += d.substr(1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        const int mag = std::abs(exponent);
        if (mag < 10)
            out += '0';
        AppendInt(out, mag);
        return;
    }
    if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += d;
    } else if (scale >= count) {
        out += d;
        out.append(static_cast<std::size_t>(scale - count), '0');
    } else {
        out += d.substr(0, static_cast<std::size_t>(scale));
        out += '.';
        out += d.substr(static_cast<std::size_t>(scale));
    }
}

std::string NumberText::Float(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
}

void NumberText::AppendInt(std::string& out, std::int32_t value) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

}  // namespace Corvane::Framework::Level
