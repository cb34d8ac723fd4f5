// The pieces every format writes with: literal text, numbers, entities, stand-ins for controls,
// and which ASCII bytes a format writes as they are.
//
// Each Put... writes at p and returns the end of what it wrote; the caller has made room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fade/markup.h"

namespace tintwell::tools::formats {

// A character of the text: its bytes, valid UTF-8 (one code point or more).
using Character = std::string_view;

// The length in bytes of the UTF-8 sequence that starts with lead, in valid UTF-8.
constexpr std::size_t SequenceLength(unsigned char lead) {
    return std::size_t{1} + (lead >= 0xC0) + (lead >= 0xE0) + (lead >= 0xF0);
}

inline char* Put(char* p, std::string_view text) {
    if (!text.empty()) std::memcpy(p, text.data(), text.size());  // an empty view may hold null
    return p + text.size();
}

// A character's bytes as they are: one to four without a branch on their number (characters of
// every length mix in a line, and a branch would guess wrong half the time), any more as they are.
inline char* PutCharacter(char* p, Character c) {
    const std::size_t n = c.size();
    if (n > 4) [[unlikely]]
        return Put(p, c);
    // Bytes 0, n / 2, n - 1 and (n - 1) / 2: all of them for 1 to 4.
    p[0] = c[0];
    p[n / 2] = c[n / 2];
    p[n - 1] = c[n - 1];
    p[(n - 1) / 2] = c[(n - 1) / 2];
    return p + n;
}

// Decimal text of 0..255: its length and up to three digits.
struct Decimal {
    std::uint8_t length;
    std::array<char, 3> digits;
};

inline constexpr auto kDecimals = [] {
    std::array<Decimal, 256> table{};
    for (int v = 0; v < 256; ++v) {
        Decimal& d = table[static_cast<std::size_t>(v)];
        const auto digit = [](int n) { return static_cast<char>('0' + n); };
        if (v >= 100) {
            d = {3, {digit(v / 100), digit(v / 10 % 10), digit(v % 10)}};
        } else if (v >= 10) {
            d = {2, {digit(v / 10), digit(v % 10), 0}};
        } else {
            d = {1, {digit(v), 0, 0}};
        }
    }
    return table;
}();

// 0..255 in decimal. Stores three bytes (the spare ones are overwritten next).
inline char* PutDecimal(char* p, int value) {
    const Decimal& d = kDecimals[static_cast<std::size_t>(value & 0xFF)];
    std::memcpy(p, d.digits.data(), 3);
    return p + d.length;
}

// RRGGBB in upper-case hexadecimal, as the chat client's markup writes it.
inline char* PutHex(char* p, int red, int green, int blue) {
    fade::WriteHexColour(p, red, green, blue);
    return p + 6;
}

// rrggbb in lower-case hexadecimal.
inline char* PutLowerHex(char* p, int red, int green, int blue) {
    fade::WriteHexColour(p, red, green, blue);
    for (int k = 0; k < 6; ++k) {
        if (p[k] >= 'A') p[k] = static_cast<char>(p[k] - 'A' + 'a');
    }
    return p + 6;
}

// "&#x1f;": a character reference in lower-case hexadecimal without leading zeros (0..255).
inline char* PutReference(char* p, unsigned value) {
    constexpr char kDigits[] = "0123456789abcdef";
    p = Put(p, "&#x");
    if (value >= 16) *p++ = kDigits[value >> 4 & 0xF];
    *p++ = kDigits[value & 0xF];
    *p++ = ';';
    return p;
}

// The Unicode control picture of a C0 control or DEL (U+2400..U+241F, U+2421), in UTF-8.
inline char* PutControlPicture(char* p, unsigned char control) {
    p[0] = '\xE2';
    p[1] = '\x90';
    p[2] = static_cast<char>(control == 0x7F ? 0xA1 : 0x80 + (control & 0x1F));
    return p + 3;
}

// The entity of one of the five characters XML names (&lt; &gt; &amp; &quot; and the apostrophe
// as the dialect writes it), or empty for any other byte.
inline std::string_view Entity(char c, std::string_view apostrophe) {
    switch (c) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '"':
            return "&quot;";
        case '\'':
            return apostrophe;
        default:
            return {};
    }
}

// A C0 control but tab, or DEL: a byte that acts on a terminal instead of showing.
constexpr bool IsTerminalControl(unsigned char b) { return (b < 0x20 && b != '\t') || b == 0x7F; }

// Whether c starts with a C1 control (U+0080..U+009F: C2 80..C2 9F).
inline bool StartsWithC1(Character c) {
    return c.size() >= 2 && static_cast<unsigned char>(c[0]) == 0xC2 &&
           static_cast<unsigned char>(c[1]) < 0xA0;
}

// A character shown on a terminal: one that would act on it instead (C0 controls but tab, DEL,
// C1 controls) is shown as a visible stand-in, the Unicode control picture for C0 and DEL, the
// replacement character (U+FFFD) for C1; what follows its first code point stays.
inline char* PutVisible(char* p, Character c) {
    const auto first = static_cast<unsigned char>(c[0]);
    if (IsTerminalControl(first)) return Put(PutControlPicture(p, first), c.substr(1));
    if (StartsWithC1(c)) return Put(Put(p, "\xEF\xBF\xBD"), c.substr(2));
    return PutCharacter(p, c);
}

// The ASCII bytes a format writes as they are. Every other ASCII byte is escaped (the
// scanners look for them); bytes from 0x80 on are looked at by the format itself.
using PlainBytes = std::array<bool, 128>;

template <typename Test>
constexpr PlainBytes PlainWhere(Test test) {
    PlainBytes plain{};
    for (int b = 0; b < 128; ++b) plain[static_cast<std::size_t>(b)] = test(b);
    return plain;
}

inline constexpr PlainBytes kAllPlain = PlainWhere([](int) { return true; });

// Whether the first byte of c is an ASCII byte a format with these plain bytes escapes.
inline bool EscapedAscii(Character c, const PlainBytes& plain) {
    const auto first = static_cast<unsigned char>(c[0]);
    return first < 0x80 && !plain[first];
}

}  // namespace tintwell::tools::formats
