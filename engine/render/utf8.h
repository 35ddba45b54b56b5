#pragma once
// UTF-8 decoding for text labels. Malformed input never stops a label from showing: a bad byte,
// truncated or overlong sequence, surrogate or value past U+10FFFF decodes as U+FFFD.
#include <cstddef>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it (by at least one byte).
char32_t Next(std::string_view text, std::size_t& pos);
std::size_t CountCodePoints(std::string_view text);
bool IsValid(std::string_view text);

}  // namespace engine::utf8
