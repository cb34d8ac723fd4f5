// UTF-16 rules shared by the UTF-8 and code-page conversions: surrogates, the pairs and what they
// stand for, and replacing the ones a target cannot hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::platform::stdlib {

inline bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character a surrogate pair stands for.
inline char32_t characterOfPair(char16_t high, char16_t low) {
    return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}
// The halves of the pair for a character above U+FFFF.
inline char16_t highSurrogateOf(char32_t c) {
    return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
}
inline char16_t lowSurrogateOf(char32_t c) {
    return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// The text with every lone surrogate replaced by lone, and every surrogate
// pair (a high surrogate followed by a low one) by pair when pair is given (a
// code page that holds no character beyond the Basic Multilingual Plane),
// otherwise kept. Every other unit is kept.
std::u16string withSurrogatesReplaced(std::u16string_view text, char16_t lone,
                                      std::optional<char16_t> pair);

}  // namespace tintwell::platform::stdlib
