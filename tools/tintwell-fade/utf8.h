// Strict UTF-8 <-> UTF-16 conversion for the command's input and output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::tools {

// Position (0-based byte offset) of the first byte that is not valid UTF-8:
// overlong forms, surrogates, values above U+10FFFF and cut sequences are
// refused.
struct Utf8Error {
    std::size_t offset = 0;
};

// Replaces out with the UTF-16 form of bytes (reusing its storage); false,
// with the place of the first invalid byte in error, when bytes are not UTF-8.
bool DecodeUtf8(std::string_view bytes, std::u16string& out, Utf8Error* error = nullptr);

// The UTF-16 form of bytes, or no value when they are not UTF-8.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes, Utf8Error* error = nullptr);

// Writes the UTF-8 form of one character, given as its UTF-16 units (one, or
// a surrogate pair), at out and returns the end; at most 4 bytes. A lone
// surrogate becomes U+FFFD.
inline char* PutUtf8(char* out, const char16_t* units, std::size_t count) {
    std::uint32_t c = units[0];
    if (count == 2) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[1] - 0xDC00u);
        out[0] = static_cast<char>(0xF0 | (c >> 18));
        out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (c & 0x3F));
        return out + 4;
    }
    if (c < 0x80) {
        *out = static_cast<char>(c);
        return out + 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return out + 2;
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return out + 3;
}

// The UTF-8 form of text; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace tintwell::tools
