// UTF-16 rules shared by the code-page conversions: surrogates, and replacing the ones a target
// cannot hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::platform::stdlib {

inline bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text with every lone surrogate replaced by lone, and every surrogate
// pair (a high surrogate followed by a low one) by pair when pair is given (a
// code page that holds no character beyond the Basic Multilingual Plane),
// otherwise kept. Every other unit is kept.
std::u16string withSurrogatesReplaced(std::u16string_view text, char16_t lone,
                                      std::optional<char16_t> pair);

}  // namespace tintwell::platform::stdlib
