// Strict UTF-8 <-> UTF-16 conversion for the command's input and output.
#pragma once

#include <array>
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

// The number of characters (code points) of bytes when they are UTF-8 by the
// rules above; no value, with the place of the first invalid byte in error,
// otherwise. Faster than decoding: the command counts and copies its input's
// characters instead of converting them.
std::optional<std::size_t> CountUtf8(std::string_view bytes, Utf8Error* error = nullptr);

namespace detail {

// CountUtf8's ways to check and count a line, without its shortcut for all
// ASCII and without the place of an error, for the tests to hold against each
// other. 16 bytes at a time: SSE2 where the target has it, plain code elsewhere;
// and the plain code alone, which every build compiles.
std::optional<std::size_t> CountUtf8By16(std::string_view bytes);
std::optional<std::size_t> CountUtf8By16Plain(std::string_view bytes);

// CountUtf8's shortcut: whether all bytes are ASCII, 16 at a time (SSE2 where
// the target has it), and in plain code alone.
bool AllAscii(std::string_view bytes);
bool AllAsciiPlain(std::string_view bytes);

#if defined(__i386__) || defined(__x86_64__)
#define TINTWELL_UTF8_AVX2 1
// Whether this processor and system run AVX2: CountUtf8Avx2 only where they do.
bool Avx2Usable();
// 32 bytes at a time with AVX2's table lookups.
std::optional<std::size_t> CountUtf8Avx2(std::string_view bytes);
#endif

}  // namespace detail

// The number of bytes of the UTF-8 sequence that starts with each byte: 1..4,
// or 0 for a byte that starts none (a continuation byte, 0xC0, 0xC1,
// 0xF5..0xFF).
inline constexpr auto kUtf8SequenceLength = [] {
    std::array<std::uint8_t, 256> length{};
    for (int b = 0; b < 256; ++b) {
        length[static_cast<std::size_t>(b)] = b < 0x80                 ? 1
                                              : b >= 0xC2 && b <= 0xDF ? 2
                                              : b >= 0xE0 && b <= 0xEF ? 3
                                              : b >= 0xF0 && b <= 0xF4 ? 4
                                                                       : 0;
    }
    return length;
}();

inline std::size_t Utf8SequenceLength(unsigned char lead) { return kUtf8SequenceLength[lead]; }

// The UTF-16 form of bytes, or no value, with the place of the first invalid
// byte in error, when they are not UTF-8. For names and paths: the faded
// lines are counted and copied, never decoded.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes, Utf8Error* error = nullptr);

// Writes the UTF-8 form of one character, given as its UTF-16 units (one, or
// a surrogate pair), at out and returns the end. A lone surrogate becomes
// U+FFFD. Always stores 4 bytes (out needs room for them) and takes no
// branch that depends on the character, as it runs for every character the
// command writes.
inline char* PutUtf8(char* out, const char16_t* units, std::size_t count) {
    const std::uint32_t first = units[0];
    const std::uint32_t last = units[count - 1];  // the low half of a pair
    const std::uint32_t pair = 0x10000 + ((first - 0xD800) << 10) + (last - 0xDC00);
    const bool lone = count == 1 && (first & 0xF800) == 0xD800;
    const std::uint32_t c = count == 2 ? pair : lone ? 0xFFFDu : first;
    const std::uint32_t length = 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
    const std::uint32_t lead = length == 1   ? c
                               : length == 2 ? 0xC0 | (c >> 6)
                               : length == 3 ? 0xE0 | (c >> 12)
                                             : 0xF0 | (c >> 18);
    // The continuation bytes of the longest form: the shorter forms take the
    // last ones of them.
    const std::uint32_t c1 = 0x80 | ((c >> 12) & 0x3F), c2 = 0x80 | ((c >> 6) & 0x3F),
                        c3 = 0x80 | (c & 0x3F);
    out[0] = static_cast<char>(lead);
    out[1] = static_cast<char>(length == 4 ? c1 : length == 3 ? c2 : c3);
    out[2] = static_cast<char>(length == 4 ? c2 : c3);
    out[3] = static_cast<char>(c3);
    return out + length;
}

// The UTF-8 form of text; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace tintwell::tools
