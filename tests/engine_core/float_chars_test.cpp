// The replacement float conversions must write and read exactly what libstdc++ does: files and
// recordings written by a build that uses them are read by one that does not.
#include "engine/core/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The unsigned integer as wide as T, since std::bit_cast accepts only types of equal size.
template <class T>
using BitsOf = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;

using engine::FloatFromChars;
using engine::FloatToChars;

constexpr std::chars_format kFormats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                          std::chars_format::general};

// The pack holds nothing, a format, or a format and a precision, so one helper reaches the three
// call forms.
template <class T, class... Fmt>
std::string Ours(T v, Fmt... fmt) {
    // The longest text needed is about the lowest double in fixed form with 17 decimals: sign, 309
    // digits, point and 17 more make 328 characters.
    char buf[1200];
    const auto r = FloatToChars(buf, buf + sizeof buf, v, fmt...);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

template <class T, class... Fmt>
std::string Library(T v, Fmt... fmt) {
    char buf[1200];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, fmt...);
    return std::string(buf, r.ptr);
}

// Every style of the shortest form, and the value read back.
template <class T>
void ExpectSameText(T v) {
    // The message widens v to double so that one 64-bit cast serves both types. A failed ASSERT
    // leaves this function only; the caller's loop goes on to the next value.
    ASSERT_EQ(Ours(v), Library(v)) << "plain, bits " << std::bit_cast<std::uint64_t>(double(v));
    for (const std::chars_format f : kFormats)
        ASSERT_EQ(Ours(v, f), Library(v, f)) << "format " << int(f);
}

// Collects values at the limits of the type and around changes of notation or spacing: 16777216 is
// 2^24, after which floats step by 2. The powers of two start at the smallest subnormal, 2^-149
// for float (-125 - 24) and 2^-1074 for double, and stay below max_exponent, where the value would
// overflow.
template <class T>
std::vector<T> EdgeValues() {
    using L = std::numeric_limits<T>;
    std::vector<T> v = {T(0),           -T(0),           T(1),           T(-1),
                        T(0.1),         T(0.3),          T(100),         T(123.456),
                        T(1e-4),        T(1e-5),         T(1.5e-5),      T(1e6),
                        T(1e7),         T(123456),       T(1234567),     T(16777216),
                        T(16777218),    T(123456792),    T(1e10),        T(3e9),
                        T(1e20),        T(3.4e38),       L::max(),       L::lowest(),
                        L::min(),       L::denorm_min(), L::epsilon(),   L::infinity(),
                        -L::infinity(), L::quiet_NaN(),  -L::quiet_NaN()};
    if constexpr (std::is_same_v<T, double>) {
        // These need a double's range or precision. 1e22 is the last power of ten a double holds
        // exactly, 1e23 the first it must round, and 0.1 + 0.2 takes 17 digits.
        for (double d : {1e21, 1e22, 1e23, 9007199254740993.0, 123456789012345678.0, 1e300, 5e-324,
                         2.2250738585072014e-308, 0.1 + 0.2})
            v.push_back(d);
    }
    // Powers of two, where the rounding interval is narrower below than above.
    for (int e = L::min_exponent - L::digits; e < L::max_exponent; e += 7)
        v.push_back(std::ldexp(T(1), e));
    return v;
}

template <class T>
class FloatCharsTest : public ::testing::Test {};
using Types = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FloatCharsTest, Types);

TYPED_TEST(FloatCharsTest, EdgeValuesWriteAsTheLibraryWrites) {
    for (const TypeParam v : EdgeValues<TypeParam>())
        ExpectSameText(v);
}

TYPED_TEST(FloatCharsTest, RandomBitPatternsWriteAsTheLibraryWrites) {
    using Bits = BitsOf<TypeParam>;
    std::mt19937_64 rng(24);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread evenly over the exponents, so tiny and huge values and NaNs turn up
        // as well. For float the cast keeps the low 32 bits.
        const TypeParam v = std::bit_cast<TypeParam>(static_cast<Bits>(rng()));
        ExpectSameText(v);
    }
    // Values of game size (positions, timers, money): short decimals dominate there.
    std::uniform_real_distribution<double> game(-5000.0, 5000.0);
    for (int i = 0; i < 20000; ++i) {
        const auto v = static_cast<TypeParam>(std::round(game(rng) * 100.0) / 100.0);
        ExpectSameText(v);
        ExpectSameText(static_cast<TypeParam>(game(rng)));
    }
}

TYPED_TEST(FloatCharsTest, PrecisionFormsMatchTheLibrary) {
    for (const TypeParam v : EdgeValues<TypeParam>())
        for (const std::chars_format f : kFormats)
            for (const int p : {0, 1, 2, 6, 17}) {
                // Ours gets the value as double, Library as TypeParam. Widening is exact, so both
                // must print the same digits: 0.1f at 17 decimals is 0.10000000149011612 either
                // way.
                ASSERT_EQ(Ours(double(v), f, p), Library(v, f, p))
                    << "value " << double(v) << " format " << int(f) << " precision " << p;
            }
}

TYPED_TEST(FloatCharsTest, ShortBufferIsReportedNotOverrun) {
    char buf[8];
    // A known filler makes a write past the given end visible.
    std::memset(buf, 'x', sizeof buf);
    const auto r = FloatToChars(buf, buf + 4, TypeParam(123.456));
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + 4);
    EXPECT_EQ(buf[4], 'x');
    // The fixed format matters: 1e20 then takes 21 characters, while its shortest form, 1e+20,
    // would just fit in five.
    const auto fixed = FloatToChars(buf, buf + 5, TypeParam(1e20), std::chars_format::fixed);
    EXPECT_EQ(fixed.ec, std::errc::value_too_large);
    EXPECT_EQ(buf[5], 'x');
}

TYPED_TEST(FloatCharsTest, ReadsWhatTheLibraryReads) {
    // For float, 3.4028235e38 rounds to the largest value, while 3.4028236e38 lies past the
    // midpoint to 2^128 and overflows; as double both are ordinary.
    const char* const texts[] = {
        "1e-400",
        "1e400",
        "4e-320",
        "1e-39",
        "1e-46",
        " 1",
        "+1",
        "-",
        "",
        ".",
        "0x10",
        "inf",
        "-Infinity",
        "INFx",
        "nan",
        "nan(abc)",
        "-nan",
        "nan(",
        "nan(a-b)",
        "1.",
        ".5",
        "1e",
        "1e+",
        "1E5",
        "1.5e3x",
        "00012",
        "3.4028235e38",
        "3.4028236e38",
        "-0",
        "0e999",
        "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
        "123456789012345678901234567890e-60",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000001"
        "23456789e70"};
    for (const char* s : texts) {
        const char* end = s + std::strlen(s);
        // The format changes how much is read: under fixed, 1E5 ends after the 1, while scientific
        // demands an exponent and so rejects 00012.
        for (const std::chars_format f : kFormats) {
            // Both start at -7, so a reader that writes its output on failure, where the library
            // leaves it alone, shows up in the comparison.
            TypeParam ours = TypeParam(-7), lib = TypeParam(-7);
            const auto a = FloatFromChars(s, end, ours, f);
            const auto b = std::from_chars(s, end, lib, f);
            EXPECT_EQ(a.ec, b.ec) << '"' << s << "\" format " << int(f);
            EXPECT_EQ(a.ptr - s, b.ptr - s) << '"' << s << "\" format " << int(f);
            EXPECT_EQ(std::isnan(ours), std::isnan(lib)) << s;
            if (!std::isnan(lib))
                EXPECT_EQ(std::bit_cast<BitsOf<TypeParam>>(ours),
                          std::bit_cast<BitsOf<TypeParam>>(lib))
                    << '"' << s << "\" format " << int(f);
            else
                EXPECT_EQ(std::signbit(ours), std::signbit(lib)) << s;
        }
    }
}

TYPED_TEST(FloatCharsTest, WrittenTextReadsBackToTheSameBits) {
    std::mt19937_64 rng(7);
    using Bits = BitsOf<TypeParam>;
    for (int i = 0; i < 20000; ++i) {
        const TypeParam v = std::bit_cast<TypeParam>(static_cast<Bits>(rng()));
        // The text of a NaN does not carry all its bits, so they cannot be expected back;
        // infinities stay in the test.
        if (std::isnan(v))
            continue;
        const std::string text = Ours(v);
        TypeParam back = 0;
        const auto r = FloatFromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(std::bit_cast<Bits>(back), std::bit_cast<Bits>(v)) << text;
    }
}

}  // namespace
