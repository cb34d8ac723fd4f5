// UTF-8 for the whole program: the strict decoder that names the first bad byte, the lenient one
// that replaces bad bytes, and the encoder. Every conversion from or to UTF-8 goes through here, so
// the command, the Win32 layer and the tests treat bad bytes alike on every system.
//
// Well-formed UTF-8 is the byte sequences of the Unicode Standard's Table 3-7: no overlong form,
// no surrogate (ED A0..ED BF), nothing above U+10FFFF (F4 90 on), no byte C0, C1 or F5..FF.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::platform::stdlib {

// The place of the first byte that is not valid UTF-8: the 0-based offset of
// the first byte of the first ill-formed sequence (a character cut short at
// the end included).
struct Utf8Error {
    std::size_t offset = 0;
};

// The number of bytes of the UTF-8 sequence that starts with each byte: 1..4,
// or 0 for a byte that starts none (a continuation byte, 0xC0, 0xC1,
// 0xF5..0xFF). The bytes after a lead of 2 or more are still to be checked.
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

inline std::size_t utf8SequenceLength(unsigned char lead) { return kUtf8SequenceLength[lead]; }

// One step of decoding: the character at the start of bytes, or why there is
// none there.
struct Utf8Step {
    // The code point, when the sequence is well-formed.
    std::optional<char32_t> character;
    // The bytes taken (bytes must not be empty): the character's sequence
    // when well-formed; otherwise the maximal subpart, the longest start of a
    // well-formed sequence found there (at least 1 byte, at most 3), which
    // the lenient decoder replaces with one U+FFFD.
    std::size_t length = 0;
};
Utf8Step decodeUtf8Step(std::string_view bytes);

// The UTF-16 form of bytes, or no value, with the place of the first
// ill-formed sequence in error, when they are not well-formed UTF-8.
std::optional<std::u16string> decodeUtf8(std::string_view bytes, Utf8Error* error = nullptr);

// The UTF-16 form of any bytes: every well-formed sequence is its character,
// and each maximal subpart of an ill-formed sequence becomes one U+FFFD
// (the practice the Unicode Standard recommends in section 3.9 and the
// WHATWG Encoding Standard requires of browsers: "E2 82 41" gives U+FFFD "A",
// "C0 AF" gives two U+FFFD, "ED A0 80" three).
std::u16string decodeUtf8Lenient(std::string_view bytes);

// How many bytes at the end of bytes (0..3) are the start of a well-formed
// sequence whose remaining bytes are missing: what a reader of a stream in
// pieces keeps for the next piece rather than replacing.
std::size_t utf8UnfinishedTail(std::string_view bytes);

// Writes the UTF-8 form of one character, given as its UTF-16 units (one, or
// a surrogate pair), at out and returns the end. A lone surrogate becomes
// U+FFFD. Always stores 4 bytes (out needs room for them) and takes no
// branch that depends on the character: the command runs it for every
// character it writes.
inline char* putUtf8(char* out, const char16_t* units, std::size_t count) {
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

// Appends the 1 to 4 bytes of the code point c (at most U+10FFFF) to out. A
// surrogate code point gets the three-byte form that well-formed UTF-8
// forbids (ED A0 80..ED BF BF), so that a strict decoder refuses it where it
// stands: the caller chooses this only to carry a lone surrogate on to where
// it is reported.
void appendCodePoint(char32_t c, std::string& out);

// The surrogate whose three-byte form (as appendCodePoint writes it) starts
// bytes; no value when bytes start otherwise.
std::optional<char16_t> surrogateAt(std::string_view bytes);

// The UTF-8 form of text; a lone surrogate becomes U+FFFD.
std::string encodeUtf8(std::u16string_view text);

}  // namespace tintwell::platform::stdlib
