#pragma once
// Line and column (both from 1) of a byte in a text, for "file:line:column" messages.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace engine {

struct TextPosition {
    int line = 1;
    int column = 1;
};

// Position of the byte before `byte` (a JSON parser's count of bytes read), clamped to the text.
inline TextPosition PositionBeforeByte(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min<std::size_t>(byte > 0 ? byte - 1 : 0, text.size());
    TextPosition p;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

}  // namespace engine
