// The Windows-1252 code page as Windows maps it, a portable stand-in for the system's ANSI code
// page.
#pragma once

#include "platform/code_page.h"

namespace tintwell::platform::stdlib {

// Bytes 0x00..0x7F and 0xA0..0xFF are the characters of the same number;
// 0x80..0x9F are the typographic characters of the code page, except the five
// bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which map to the
// control characters of the same number. Every other character becomes '?'.
class CodePage1252 : public platform::CodePage {
public:
    std::string fromUnicode(std::u16string_view text) const override;
    std::u16string toUnicode(std::string_view bytes) const override;

    // Whether every byte is a character of the code page: none of the five
    // it leaves undefined. (Text that is not UTF-8 but passes is likely
    // Windows-1252.)
    static bool definesEvery(std::string_view bytes);
};

}  // namespace tintwell::platform::stdlib
