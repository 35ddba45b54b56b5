#pragma once
// A UI text label: UTF-8 text with explicit line breaks ('\n'), colour, font size in canvas units
// and alignment inside the object's rect. Drawing is the renderer's; the label keeps the data and
// answers its preferred size through a measurer the renderer installs (until then an estimate
// from code points and lines).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAlignment : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
PL_ENUM(TextAlignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight)

class Text : public Graphic {
    PL_COMPONENT(Text, Graphic, "engine.ui.Text")
    PL_FIELDS(Text, PL_FIELD(text), PL_FIELD(fontSize), PL_FIELD(alignment), PL_FIELD(lineSpacing))
public:
    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float lineSpacing = 1.0f;  // line advance in multiples of the font size

    // Reuses the string's storage, so a label updated in play does not allocate once it has held
    // a text as long.
    void SetText(std::string_view s) { text.assign(s); }
    // Decimal, without a heap allocation.
    void SetText(int value);

    // Lines separated by '\n' (an empty text has one line).
    int LineCount() const;
    // Code points of the longest line.
    int LongestLineLength() const;

    // Size of the laid-out text in canvas units.
    Vector2 PreferredSize() const;

    using Measurer = Vector2 (*)(const Text& text, void* user);
    // The renderer's text measurement; null restores the estimate (half the font size per code
    // point, the font size times the line spacing per line).
    static void SetMeasurer(Measurer measurer, void* user);
    static Vector2 EstimateSize(const Text& text);
};

// Code points in a UTF-8 string (continuation bytes are not counted).
int CountCodePoints(std::string_view utf8);

}  // namespace engine::ui
