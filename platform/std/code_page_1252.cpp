// The Windows-1252 code page as Windows maps it.
#include "platform/std/code_page_1252.h"

#include <array>

#include "platform/std/utf16.h"

namespace tintwell::platform::stdlib {
namespace {

// Characters of the bytes 0x80..0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192',
    u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 80..87
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039',
    u'\u0152', u'\u008D', u'\u017D', u'\u008F',  // 88..8F
    u'\u0090', u'\u2018', u'\u2019', u'\u201C',
    u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 90..97
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
    u'\u0153', u'\u009D', u'\u017E', u'\u0178',  // 98..9F
};

char16_t CharacterOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

char ByteOf(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
        if (kHighControls[k] == unit) return static_cast<char>(0x80 + k);
    }
    return '?';
}

}  // namespace

std::string CodePage1252::fromUnicode(std::u16string_view text) const {
    // A character beyond the first plane is one '?', and so is a lone surrogate.
    const std::u16string units = withSurrogatesReplaced(text, u'?', u'?');
    std::string bytes;
    bytes.reserve(units.size());
    for (const char16_t unit : units) bytes += ByteOf(unit);
    return bytes;
}

std::u16string CodePage1252::toUnicode(std::string_view bytes) const {
    std::u16string text;
    text.reserve(bytes.size());
    for (char byte : bytes) text += CharacterOf(static_cast<unsigned char>(byte));
    return text;
}

bool CodePage1252::definesEvery(std::string_view bytes) {
    return bytes.find_first_of("\x81\x8D\x8F\x90\x9D") == std::string_view::npos;
}

}  // namespace tintwell::platform::stdlib
