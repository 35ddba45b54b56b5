/*
 * Checks the text that NumberText gives for numbers. A table pairs floats with exact strings, a
 * sweep parses the text of many floats back with std::stof, and a last test appends a float and an
 * integer to a string that already holds text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/level/number_text.h"
#include "support/case_name.h"

using Corvane::Framework::Level::NumberText;

namespace {

struct FloatCase {
    float value;
    const char* text;
};

class FloatTextTest : public ::testing::TestWithParam<FloatCase> {};

// Comparing text rather than floats lets the table tell -0 from 0 and include NaN, which equals
// nothing, itself included.
TEST_P(FloatTextTest, ShortestRoundTripInTheDefaultForm) {
    EXPECT_EQ(NumberText::Float(GetParam().value), GetParam().text);
}

// The rows around the switch to exponent form matter most: 1e8f stays "100000000" while 1e9f
// becomes "1E+09", and 0.0001f stays plain while 0.00001f becomes "1E-05". 123456789.0f is stored
// as 123456792, yet eight significant digits identify it, hence "123456790".
INSTANTIATE_TEST_SUITE_P(
    Values, FloatTextTest,
    ::testing::Values(FloatCase{0.0f, "0"}, FloatCase{-0.0f, "-0"}, FloatCase{1.0f, "1"},
                      FloatCase{1.5f, "1.5"}, FloatCase{-2.5f, "-2.5"}, FloatCase{0.1f, "0.1"},
                      FloatCase{0.3f, "0.3"}, FloatCase{1.0f / 3.0f, "0.33333334"},
                      FloatCase{182.4f, "182.4"}, FloatCase{100.0f, "100"},
                      FloatCase{16777216.0f, "16777216"}, FloatCase{1e8f, "100000000"},
                      FloatCase{123456789.0f, "123456790"}, FloatCase{1e9f, "1E+09"},
                      FloatCase{1.5e10f, "1.5E+10"}, FloatCase{0.0001f, "0.0001"},
                      FloatCase{0.00012f, "0.00012"}, FloatCase{0.00001f, "1E-05"},
                      FloatCase{-1.5e-7f, "-1.5E-07"},
                      FloatCase{std::numeric_limits<float>::max(), "3.4028235E+38"},
                      FloatCase{std::numeric_limits<float>::denorm_min(), "1E-45"},
                      FloatCase{std::numeric_limits<float>::infinity(), "Infinity"},
                      FloatCase{-std::numeric_limits<float>::infinity(), "-Infinity"},
                      FloatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"}),
    [](const auto& info) { return testing_support::CaseIdentifier(info.param.text); });

TEST(FloatText, ReadsBackAsTheSameFloat) {
    // Every text of a spread of values parses back to the value it came from.
    for (float v = 1e-6f; v < 1e12f; v *= 1.37f) {
        const std::string text = NumberText::Float(v);
        // Equality is exact, with no tolerance, because a text one digit too short could parse to
        // a neighbouring float.
        EXPECT_EQ(std::stof(text), v) << text;
    }
}

TEST(FloatText, AppendsToWhatIsThere) {
    std::string s = "Val: ";
    NumberText::AppendFloat(s, 2.25f);
    NumberText::AppendInt(s, -7);
    EXPECT_EQ(s, "Val: 2.25-7");
}

}  // namespace
