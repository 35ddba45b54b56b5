/*
 * Bakes a TrueType font into one coverage bitmap at several pixel sizes and answers glyph, size
 * and line width queries from the result. Load packs the same list of code points for each size,
 * so each size owns a block of equal length in glyphs_. GlyphIndex gives a code point's place
 * inside a block, and glyph() adds the block's start to it. That lookup holds only while the
 * packing order in Load and the arithmetic in GlyphIndex agree. Size arguments are indices into
 * the ascending sizes_, so Load must have succeeded before glyphs or widths are asked for.
 */
#include "engine/gl/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/render/utf8.h"

namespace engine {
namespace {

constexpr int kAsciiFirst = 32, kAsciiCount = 95;   // ' ' .. '~'
constexpr int kLatinFirst = 160, kLatinCount = 96;  // NBSP .. 'ÿ'
// Must stay in ascending order, since GlyphIndex finds entries by binary search.
constexpr std::array<char32_t, 14> kExtras = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                              0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                                              0x2192, 0x2605, 0x2713, 0xFFFD};  // U+FFFD stays last
// 95 + 96 + 14 = 205 glyphs a size, which puts the replacement glyph at index 204.
constexpr int kGlyphsPerSize = kAsciiCount + kLatinCount + static_cast<int>(kExtras.size());
constexpr int kReplacementIndex = kGlyphsPerSize - 1;
// Room for mipmaps: a few levels down, neighbours must not bleed into each other.
constexpr int kPadding = 4;

}  // namespace

std::span<const char32_t> FontAtlas::ExtraCodePoints() {
    return kExtras;
}

// Blocks run ASCII, Latin-1, extras: 'A' (65) gives 65 - 32 = 33, U+00E9 (233) gives 95 + 233 -
// 160 = 168, and U+2022, seventh of the extras, gives 95 + 96 + 6 = 197.
int FontAtlas::GlyphIndex(char32_t cp) const {
    if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount)
        return static_cast<int>(cp) - kAsciiFirst;
    if (cp >= kLatinFirst && cp < kLatinFirst + kLatinCount)
        return kAsciiCount + static_cast<int>(cp) - kLatinFirst;
    const auto it = std::lower_bound(kExtras.begin(), kExtras.end() - 1, cp);
    if (it != kExtras.end() - 1 && *it == cp)
        return kAsciiCount + kLatinCount + static_cast<int>(it - kExtras.begin());
    if (cp == '\t')
        return 0;  // a space
    return kReplacementIndex;
}

bool FontAtlas::Load(const std::string& path, std::span<const float> pixelSizes,
                     std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font file '" + path + "' (package fonts-dejavu-core)";
        return false;
    }
    // info keeps pointers into these bytes, so they must outlive the last stb call below.
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "'" + path + "' is not a TrueType font";
        return false;
    }
    if (pixelSizes.empty()) {
        error = "no font sizes to bake";
        return false;
    }
    // Ascending order is what lets SizeFor stop at the first match; a size's index is its place
    // here, not in the caller's list.
    std::vector<float> sorted(pixelSizes.begin(), pixelSizes.end());
    std::sort(sorted.begin(), sorted.end());

    // Estimate the area the glyphs need and pick the smallest power-of-two atlas that holds it.
    double area = 0;
    // Takes a glyph as about 0.7 of its height wide, plus padding. The seven default sizes come to
    // about 4.68 million pixels, 6.08 million with the 1.3 margin below, so the sides double in
    // turn up to 4096x2048.
    for (float s : sorted)
        area += static_cast<double>(kGlyphsPerSize) * (s * 0.7 + kPadding) * (s + kPadding);
    int w = 512, h = 512;
    while (static_cast<double>(w) * h < area * 1.3) {
        if (w == h)
            w *= 2;
        else
            h *= 2;
    }

    std::array<int, kExtras.size()> extras{};
    for (std::size_t i = 0; i < kExtras.size(); ++i)
        extras[i] = static_cast<int>(kExtras[i]);
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(kGlyphsPerSize) * sorted.size());
    // The area is only an estimate, so a failed pack is retried from scratch at twice the height,
    // for three attempts in all.
    for (int attempt = 0; attempt < 3; ++attempt) {
        pixels_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels_.data(), w, h, 0, kPadding, nullptr)) {
            error = "cannot start packing the glyph atlas";
            return false;
        }
        // One texel per pixel of the baked size, so a quad drawn at scale 1 matches its texels.
        stbtt_PackSetOversampling(&pack, 1, 1);
        std::vector<stbtt_pack_range> ranges;
        for (std::size_t s = 0; s < sorted.size(); ++s) {
            // The three ranges write into consecutive parts of this size's block, in the order
            // GlyphIndex expects.
            stbtt_packedchar* base = packed.data() + s * kGlyphsPerSize;
            ranges.push_back({sorted[s], kAsciiFirst, nullptr, kAsciiCount, base, 0, 0});
            ranges.push_back(
                {sorted[s], kLatinFirst, nullptr, kLatinCount, base + kAsciiCount, 0, 0});
            ranges.push_back({sorted[s], 0, extras.data(), static_cast<int>(extras.size()),
                              base + kAsciiCount + kLatinCount, 0, 0});
        }
        const int ok = stbtt_PackFontRanges(&pack, data.data(), 0, ranges.data(),
                                            static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (ok)
            break;
        if (attempt == 2) {
            error = "the glyphs of '" + path + "' do not fit a " + std::to_string(w) + "x" +
                    std::to_string(h) + " atlas";
            return false;
        }
        h *= 2;
    }

    width_ = w;
    height_ = h;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    sizes_.clear();
    glyphs_.clear();
    glyphs_.reserve(packed.size());
    const float iw = 1.0f / static_cast<float>(w), ih = 1.0f / static_cast<float>(h);
    for (std::size_t s = 0; s < sorted.size(); ++s) {
        SizeData& sd = sizes_.emplace_back();
        // The scale makes ascent - descent equal the pixel size; descent is negative. With font
        // units 1500, -500 and a gap of 200 at size 20, it is 0.01: ascent 15, descent -5, line
        // height 22.
        const float scale = stbtt_ScaleForPixelHeight(&info, sorted[s]);
        sd.pixelSize = sorted[s];
        sd.ascent = static_cast<float>(ascent) * scale;
        sd.descent = static_cast<float>(descent) * scale;
        sd.lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;
        sd.firstGlyph = glyphs_.size();
        for (int g = 0; g < kGlyphsPerSize; ++g) {
            const stbtt_packedchar& pc = packed[s * kGlyphsPerSize + static_cast<std::size_t>(g)];
            Glyph& out = glyphs_.emplace_back();
            // stb's offsets run y down from the baseline; ours run y up.
            out.x0 = pc.xoff;
            out.x1 = pc.xoff2;
            // Negating swaps the edges too: yoff -15 and yoff2 3 become y1 = 15 and y0 = -3.
            out.y0 = -pc.yoff2;
            out.y1 = -pc.yoff;
            out.u0 = static_cast<float>(pc.x0) * iw;
            out.u1 = static_cast<float>(pc.x1) * iw;
            // v0 belongs to the bottom edge y0, which is the larger row in the bitmap, hence y1
            // here.
            out.v0 = static_cast<float>(pc.y1) * ih;
            out.v1 = static_cast<float>(pc.y0) * ih;
            out.advance = pc.xadvance;
        }
    }
    return true;
}

int FontAtlas::SizeFor(float pixelHeight) const {
    for (int i = 0; i < sizeCount(); ++i)
        if (sizes_[static_cast<std::size_t>(i)].pixelSize >= pixelHeight)
            return i;
    return largest();
}

// `size` must lie in 0..largest(); it is not checked. The reference points into glyphs_ and does
// not survive another Load.
const Glyph& FontAtlas::glyph(int size, char32_t codePoint) const {
    return glyphs_[sizes_[static_cast<std::size_t>(size)].firstGlyph +
                   static_cast<std::size_t>(GlyphIndex(codePoint))];
}

// Sums plain advances without kerning. utf8::Next moves `pos` on, and stopping at the newline lets
// callers pass the whole rest of a text.
float FontAtlas::LineWidth(int size, std::string_view text) const {
    float w = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = utf8::Next(text, pos);
        if (cp == U'\n')
            break;
        w += glyph(size, cp).advance;
    }
    return w;
}

// For "ab\nc" it measures from 0, then from 3. After a trailing newline the rest is empty and
// counts as width 0.
float FontAtlas::WidestLine(int size, std::string_view text) const {
    float widest = 0.0f;
    for (std::size_t start = 0;;) {
        widest = std::max(widest, LineWidth(size, text.substr(start)));
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos)
            return widest;
        start = nl + 1;
    }
}

}  // namespace engine
