/*
 * Checks UTF-8 decoding on well-formed and broken text, running each sample through the decoder,
 * the code point counter and the validity test so that the three must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/utf8.h"

using namespace engine;

namespace {

struct Utf8Case {
    const char* what;
    std::string text;
    std::vector<char32_t> decoded;
    bool valid;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesOrReplaces) {
    const Utf8Case& c = GetParam();
    std::vector<char32_t> out;
    // Next moves pos past what it decoded. The assertion inside stops the test if pos stands
    // still, which would otherwise loop forever on broken input.
    for (std::size_t pos = 0; pos < c.text.size();) {
        const std::size_t before = pos;
        out.push_back(utf8::Next(c.text, pos));
        ASSERT_GT(pos, before);
    }
    EXPECT_EQ(out, c.decoded);
    // A replaced sequence counts as one code point, so the count matches the decoded length for
    // broken text too.
    EXPECT_EQ(utf8::CountCodePoints(c.text), c.decoded.size());
    EXPECT_EQ(utf8::IsValid(c.text), c.valid);
}

constexpr char32_t R = utf8::kReplacement;

// Some strings are split in two because a hex escape takes in every hex digit after it: "\x80b"
// would be read as a single escape. A literal U+FFFD in the text is valid, so finding the
// replacement in the output does not prove that the input was broken.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Test,
    ::testing::Values(Utf8Case{"ascii", "LV. 7\n", {'L', 'V', '.', ' ', '7', '\n'}, true},
                      Utf8Case{"multibyte",
                               "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8",
                               {0xE9, 0x20AC, 0x1F3A8},
                               true},
                      Utf8Case{"literalReplacement", "\xEF\xBF\xBD", {R}, true},
                      Utf8Case{"loneContinuation",
                               "a\x80"
                               "b",
                               {'a', R, 'b'},
                               false},
                      // The byte that breaks a sequence starts the next code point.
                      Utf8Case{"truncated",
                               "\xE2\x82"
                               "A",
                               {R, 'A'},
                               false},
                      Utf8Case{"truncatedAtEnd", "A\xF0\x9F", {'A', R}, false},
                      Utf8Case{"overlong", "\xC0\xAF", {R}, false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", {R}, false},
                      Utf8Case{"pastMax", "\xF4\x90\x80\x80", {R}, false},
                      Utf8Case{"invalidLead", "\xFF", {R}, false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
