// Conversion between the program's UTF-16 text and the 8-bit text that crosses to other programs'
// windows.
#pragma once

#include <string>
#include <string_view>

namespace tintwell::platform {

// An 8-bit code page (on Windows the system's ANSI code page). Both
// directions take the whole text; a zero unit or byte is converted like any
// other and does not end the text.
class CodePage {
public:
    virtual ~CodePage() = default;

    // The text as bytes of the code page. A character the code page cannot
    // represent becomes one '?' (a surrogate pair is one character, a lone
    // surrogate too). The empty text gives no bytes.
    virtual std::string fromUnicode(std::u16string_view text) const = 0;

    // The bytes as UTF-16 text; every byte sequence gives some text (bytes
    // the code page leaves undefined map to a character of their own or to a
    // replacement character, never to nothing).
    virtual std::u16string toUnicode(std::string_view bytes) const = 0;
};

}  // namespace tintwell::platform
