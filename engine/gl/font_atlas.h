#pragma once
// DejaVu Sans (or another TrueType file) baked at start-up into one single-channel glyph atlas at a
// few pixel sizes, with the metrics and layout helpers that 3D labels and screen text share. Pure
// CPU data: the GL backend uploads pixels() once. Covers printable ASCII, Latin-1 and the
// punctuation game texts use; anything else draws as U+FFFD.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/utf8.h"

namespace engine {

// One baked glyph. Offsets are pixels from the pen position on the baseline, y up.
struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad, left/bottom/right/top
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates of (x0, y0) and (x1, y1)
    float advance = 0;
};

class FontAtlas {
public:
    static constexpr const char* kDefaultFontPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Pixel heights (ascender to descender) baked by default: small UI captions up to big titles
    // and 3D labels. Text is drawn from the next size up, so the largest covers the biggest
    // title at the phone's 1080-pixel width.
    static constexpr float kDefaultSizes[] = {14, 20, 28, 40, 56, 80, 128};

    // Reads and bakes the font; false with the reason (naming the file) in `error`.
    bool Load(const std::string& path, std::span<const float> pixelSizes, std::string& error);
    bool loaded() const { return !sizes_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    // width × height coverage bytes, row 0 at v = 0.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    int sizeCount() const { return static_cast<int>(sizes_.size()); }
    float pixelSize(int size) const { return sizes_[static_cast<std::size_t>(size)].pixelSize; }
    // The smallest baked size at least `pixelHeight` tall, else the largest.
    int SizeFor(float pixelHeight) const;
    int largest() const { return sizeCount() - 1; }

    float ascent(int size) const { return sizes_[static_cast<std::size_t>(size)].ascent; }
    float descent(int size) const { return sizes_[static_cast<std::size_t>(size)].descent; }
    // Baseline to baseline, in pixels of that size.
    float lineHeight(int size) const { return sizes_[static_cast<std::size_t>(size)].lineHeight; }

    // The glyph for a code point; unknown ones give the replacement glyph.
    const Glyph& glyph(int size, char32_t codePoint) const;
    // Advance width of one line (up to '\n' or the end) in pixels of that size.
    float LineWidth(int size, std::string_view utf8) const;

    // Advance width of the widest of the lines of `utf8`, in pixels of that size.
    float WidestLine(int size, std::string_view utf8) const;

    // Code points baked besides ASCII and Latin-1.
    static std::span<const char32_t> ExtraCodePoints();

private:
    struct SizeData {
        float pixelSize = 0;
        float ascent = 0, descent = 0, lineHeight = 0;
        std::size_t firstGlyph = 0;  // into glyphs_
    };
    int GlyphIndex(char32_t codePoint) const;

    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<SizeData> sizes_;
    std::vector<Glyph> glyphs_;  // kGlyphsPerSize per size, in GlyphIndex order
};

// How LayOutText places the lines of a text.
struct TextLayout {
    int size = 0;              // baked size
    float scale = 1.0f;        // layout units per pixel of that size
    float lineAdvance = 0.0f;  // from one baseline down to the next, in layout units
    float align = 0.0f;        // share of each line's width left of the anchor: 0, 0.5 or 1
    bool snap = false;         // glyphs start on whole units, as they were baked (screen text)
};

// Calls quad(x0, y0, x1, y1, glyph) for every glyph of `text` with ink, in layout units, y up;
// lines break at '\n'. Every line's anchor is at `x`, the first baseline at `baseline`.
template <class Quad>
void LayOutText(const FontAtlas& font, std::string_view text, float x, float baseline,
                const TextLayout& layout, Quad&& quad) {
    const float s = layout.scale;
    for (std::size_t lineStart = 0; lineStart <= text.size();) {
        const std::string_view line = text.substr(lineStart);
        float pen = x - font.LineWidth(layout.size, line) * s * layout.align;
        if (layout.snap)
            pen = std::round(pen);
        std::size_t pos = 0;
        bool broke = false;
        while (pos < line.size()) {
            const char32_t cp = utf8::Next(line, pos);
            if (cp == U'\n') {
                broke = true;
                break;
            }
            const Glyph& g = font.glyph(layout.size, cp);
            if (g.x1 > g.x0) {
                if (layout.snap) {
                    const float x0 = std::round(pen + g.x0 * s);
                    const float y0 = std::round(baseline + g.y0 * s);
                    quad(x0, y0, x0 + (g.x1 - g.x0) * s, y0 + (g.y1 - g.y0) * s, g);
                } else {
                    quad(pen + g.x0 * s, baseline + g.y0 * s, pen + g.x1 * s, baseline + g.y1 * s,
                         g);
                }
            }
            pen += g.advance * s;
        }
        if (!broke)
            break;
        lineStart += pos;
        baseline -= layout.lineAdvance;
    }
}

}  // namespace engine
