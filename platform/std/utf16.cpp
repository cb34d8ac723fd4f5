// UTF-16 surrogate rules (see utf16.h).
#include "platform/std/utf16.h"

#include <cstddef>

namespace tintwell::platform::stdlib {

std::u16string withSurrogatesReplaced(std::u16string_view text, char16_t lone,
                                      std::optional<char16_t> pair) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            if (pair) {
                out += *pair;
            } else {
                out += unit;
                out += text[i + 1];
            }
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            out += lone;
        } else {
            out += unit;
        }
    }
    return out;
}

}  // namespace tintwell::platform::stdlib
