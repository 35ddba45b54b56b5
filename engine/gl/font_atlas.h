#pragma once
// DejaVu Sans (or another TrueType file) baked at start-up into one single-channel glyph atlas at a
// few pixel sizes, with the metrics and layout helpers that 3D labels and screen text share. Pure
// CPU data: the GL backend uploads pixels() once. Covers printable ASCII, Latin-1 and the
// punctuation game texts use; anything else draws as U+FFFD.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace engine
