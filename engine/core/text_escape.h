#pragma once
// Outside text (paths, names, file contents) echoed in messages: control bytes are spelled out as
// \xNN, so a NUL cannot cut a message and an escape sequence never reaches the terminal, and long
// values are shortened, so a huge path cannot flood the log.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Bytes of an echoed value kept before it is shortened.
inline constexpr std::size_t kMaxShownBytes = 200;

// `text` with control bytes escaped and, past `maxBytes`, cut at a character boundary and ended
// with "...(N bytes)".
std::string Shown(std::string_view text, std::size_t maxBytes = kMaxShownBytes);
// Shown(text) in single quotes.
std::string Quote(std::string_view text, std::size_t maxBytes = kMaxShownBytes);
// Escapes control bytes other than newline and tab, for whole messages.
std::string EscapeControls(std::string_view text);
// True when EscapeControls would change `text`.
bool HasControls(std::string_view text);

}  // namespace engine
