/*
 * Counts the lines and code points of a label and answers its size through the installed measurer
 * or an estimate. The measurer and its user pointer are shared by all labels in the process, so
 * SetMeasurer affects every one of them.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <charconv>

namespace engine::ui {

PL_REGISTER_COMPONENT(Text);

namespace {
Text::Measurer gMeasurer = nullptr;
void* gMeasurerUser = nullptr;
}  // namespace

int CountCodePoints(std::string_view utf8) {
    int n = 0;
    // The two bytes of "é" (C3 A9) count once, because the second has the continuation form
    // 10xxxxxx.
    for (unsigned char c : utf8)
        if ((c & 0xC0u) != 0x80u)
            ++n;
    return n;
}

void Text::SetText(int value) {
    // A 32-bit int needs at most 11 characters (-2147483648), so the conversion fits.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    text.assign(buf, static_cast<std::size_t>(res.ptr - buf));
}

int Text::LineCount() const {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

int Text::LongestLineLength() const {
    int longest = 0;
    std::string_view rest = text;
    while (true) {
        const std::size_t nl = rest.find('\n');
        longest = std::max(longest, CountCodePoints(rest.substr(0, nl)));
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
    return longest;
}

Vector2 Text::EstimateSize(const Text& t) {
    // Font size 36, line spacing 1 and two lines, the longer with 10 code points, give 180 by 72.
    return {0.5f * t.fontSize * static_cast<float>(t.LongestLineLength()),
            t.fontSize * t.lineSpacing * static_cast<float>(t.LineCount())};
}

Vector2 Text::PreferredSize() const {
    return gMeasurer ? gMeasurer(*this, gMeasurerUser) : EstimateSize(*this);
}

void Text::SetMeasurer(Measurer measurer, void* user) {
    gMeasurer = measurer;
    gMeasurerUser = measurer ? user : nullptr;
}

}  // namespace engine::ui
