/*
 * Makes text printable in messages by spelling control bytes as hex. Shown and Quote are for
 * single values: they also shorten, and escape newlines and tabs. EscapeControls and HasControls
 * are for whole messages and leave those two alone; both must keep the same test to agree.
 */
#include "engine/core/text_escape.h"

#include <fmt/format.h>

namespace engine {
namespace {

bool IsControl(unsigned char u) {
    // Bytes from 0x80 up do not count, so UTF-8 text passes unchanged.
    return u < 0x20 || u == 0x7f;
}

void AppendEscaped(std::string& out, unsigned char u) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    // High digit first: 0x1b gives 1 and then b.
    out += kHex[u >> 4];
    out += kHex[u & 0xf];
}

}  // namespace

std::string Shown(std::string_view text, std::size_t maxBytes) {
    std::size_t keep = text.size();
    // The limit counts input bytes, and an escape takes four in the output. With maxBytes 2, an
    // "a" followed by a two-byte character backs up to 1 and gives "a...(3 bytes)".
    if (keep > maxBytes) {
        keep = maxBytes;
        // Never split a UTF-8 sequence: back up over continuation bytes.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xc0) == 0x80)
            --keep;
    }
    std::string out;
    out.reserve(keep + 16);
    for (std::size_t i = 0; i < keep; ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (IsControl(u))
            AppendEscaped(out, u);
        else
            out += text[i];
    }
    if (keep < text.size())
        out += fmt::format("...({} bytes)", text.size());
    return out;
}

std::string Quote(std::string_view text, std::size_t maxBytes) {
    // Appended rather than concatenated: GCC 12 at -O3 warns (-Wrestrict) on "'" + string.
    std::string out = Shown(text, maxBytes);
    out.insert(out.begin(), '\'');
    out += '\'';
    return out;
}

bool HasControls(std::string_view text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (IsControl(u) && c != '\n' && c != '\t')
            return true;
    }
    return false;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (IsControl(u) && c != '\n' && c != '\t')
            AppendEscaped(out, u);
        else
            out += c;
    }
    return out;
}

}  // namespace engine
