#pragma once
// A 3D text label: UTF-8 text laid out in the object's local XY plane (readable from a camera
// looking along +Z), lines broken at '\n'. `characterSize` is the height of one line in local
// units. Glyph layout belongs to the backend's font; the bounds here are an estimate good enough
// for culling.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/render/renderer.h"

namespace engine {

enum class TextAlignment : std::uint8_t { Left, Center, Right };
PL_ENUM(TextAlignment, Left, Center, Right)
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
PL_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight)

class TextMesh : public Renderer {
    PL_COMPONENT(TextMesh, Renderer, "engine.TextMesh")
    PL_FIELDS(TextMesh, PL_FIELD(text), PL_FIELD(color, FieldAs::Color), PL_FIELD(characterSize),
              PL_FIELD(lineSpacing), PL_FIELD(alignment), PL_FIELD(anchor))
public:
    // Advance of an average glyph, in line heights; used for the bounds estimate only.
    static constexpr float kAverageAdvance = 0.6f;

    std::string text;
    Color color{1.0f};
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAlignment alignment = TextAlignment::Left;
    TextAnchor anchor = TextAnchor::MiddleCenter;

    // Reuses the string's storage: a text no longer than any before it allocates nothing.
    void SetText(std::string_view t) { text.assign(t); }
    void SetColor(const Color& c) { color = c; }

    int lineCount() const;
    // Code points of the longest line.
    std::size_t longestLine() const;

    RendererKind kind() const override { return RendererKind::Text; }
    bool GetLocalBounds(Bounds& out) const override;
};

}  // namespace engine
