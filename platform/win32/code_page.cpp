// Win32 CodePage: conversions in the system's ANSI code page (see code_page.h).
#include "platform/win32/code_page.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace tintwell::platform::win32 {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

int clampedLength(std::size_t length) {
    return static_cast<int>(std::min<std::size_t>(length, INT_MAX));
}

// The text with every character outside the Basic Multilingual Plane (a
// surrogate pair) and every lone surrogate replaced by one '?', for a code
// page that holds none of them. The UTF-8 code page holds the pairs, which
// are then kept.
std::u16string withoutSurrogates(std::u16string_view text, bool keepPairs) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            if (keepPairs) {
                out += unit;
                out += text[i + 1];
            } else {
                out += u'?';
            }
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            out += u'?';
        } else {
            out += unit;
        }
    }
    return out;
}

}  // namespace

std::string CodePage::fromUnicode(std::u16string_view text) const {
    const bool utf8 = GetACP() == CP_UTF8;
    const std::u16string units = withoutSurrogates(text, utf8);
    const int length = clampedLength(units.size());
    if (length == 0) {
        return {};
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
    // The UTF-8 code page takes neither flags nor a replacement character.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* replacement = utf8 ? nullptr : "?";
    const int size =
        WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, replacement, nullptr);
    if (size <= 0) {
        return std::string(static_cast<std::size_t>(length), '?');
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int written =
        WideCharToMultiByte(CP_ACP, flags, wide, length, bytes.data(), size, replacement, nullptr);
    bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    return bytes;
}

std::u16string CodePage::toUnicode(std::string_view bytes) const {
    const int length = clampedLength(bytes.size());
    if (length == 0) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) {
        return std::u16string(static_cast<std::size_t>(length), u'\uFFFD');
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), size);
    wide.resize(static_cast<std::size_t>(std::max(written, 0)));
    return std::u16string(wide.begin(), wide.end());
}

}  // namespace tintwell::platform::win32
