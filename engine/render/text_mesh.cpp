/*
 * Registers the label component and estimates its local bounds from line and code point counts,
 * without asking a font for glyph sizes.
 */
#include "engine/render/text_mesh.h"

#include <algorithm>

#include "engine/render/utf8.h"

namespace engine {

PL_REGISTER_COMPONENT(TextMesh);

int TextMesh::lineCount() const {
    // Counting bytes is enough: in UTF-8 a newline byte cannot be part of a longer sequence. Text
    // ending in '\n' counts an empty last line.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::size_t TextMesh::longestLine() const {
    std::size_t longest = 0, line = 0;
    const std::string_view t = text;
    for (std::size_t pos = 0; pos < t.size();) {
        if (utf8::Next(t, pos) == U'\n') {
            longest = std::max(longest, line);
            line = 0;
        } else {
            ++line;
        }
    }
    return std::max(longest, line);
}

bool TextMesh::GetLocalBounds(Bounds& out) const {
    if (text.empty())
        return false;
    const float w = static_cast<float>(longestLine()) * kAverageAdvance * characterSize;
    const float h = static_cast<float>(lineCount()) * characterSize * lineSpacing;
    // The enum runs row by row, three to a row. LowerRight is 8, so column 2 and row 2 give x from
    // -w to 0 and y from 0 to h.
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // The anchor point sits at the local origin.
    const float left = -w * 0.5f * static_cast<float>(column);
    const float top = h * 0.5f * static_cast<float>(row);
    out = Bounds::FromMinMax(Vector3(left, top - h, 0.0f), Vector3(left + w, top, 0.0f));
    return true;
}

}  // namespace engine
