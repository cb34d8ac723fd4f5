// Text conversions of the Win32 layer: wide strings, the ANSI code page and UTF-8 (see text.h).
#include "platform/win32/text.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstddef>

#include "platform/std/utf16.h"
#include "platform/std/utf8.h"

namespace tintwell::platform::win32 {
namespace {

using stdlib::decodeUtf8Lenient;
using stdlib::encodeUtf8;
using stdlib::withSurrogatesReplaced;

int clampedLength(std::size_t length) {
    return static_cast<int>(std::min<std::size_t>(length, INT_MAX));
}

// WideCharToMultiByte over the whole text; a '?' per unit when the system refuses.
std::string narrow(UINT codePage, DWORD flags, const char* replacement, std::u16string_view units) {
    const int length = clampedLength(units.size());
    if (length == 0) {
        return {};
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
    const int size =
        WideCharToMultiByte(codePage, flags, wide, length, nullptr, 0, replacement, nullptr);
    if (size <= 0) {
        return std::string(static_cast<std::size_t>(length), '?');
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int written = WideCharToMultiByte(codePage, flags, wide, length, bytes.data(), size,
                                            replacement, nullptr);
    bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    return bytes;
}

// MultiByteToWideChar over the whole text; U+FFFD per byte when the system refuses.
std::u16string widen(UINT codePage, std::string_view bytes) {
    const int length = clampedLength(bytes.size());
    if (length == 0) {
        return {};
    }
    const int size = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) {
        return std::u16string(static_cast<std::size_t>(length), u'\uFFFD');
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int written = MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), size);
    wide.resize(static_cast<std::size_t>(std::max(written, 0)));
    return toU16(wide);
}

}  // namespace

std::wstring toWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string toU16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

std::optional<std::wstring> toWideName(std::u16string_view text) {
    if (text.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return toWide(text);
}

std::string toAnsiCodePage(std::u16string_view text) {
    // With the UTF-8 code page (Windows 10 and later can set it) the program's own encoder.
    if (GetACP() == CP_UTF8) return encodeUtf8(withSurrogatesReplaced(text, u'?', std::nullopt));
    return narrow(CP_ACP, WC_NO_BEST_FIT_CHARS, "?", withSurrogatesReplaced(text, u'?', u'?'));
}

std::u16string fromAnsiCodePage(std::string_view bytes) {
    if (GetACP() == CP_UTF8) return decodeUtf8Lenient(bytes);
    return widen(CP_ACP, bytes);
}

// UTF-8 through the program's own module rather than the system's: Windows XP
// drops bad bytes and encodes a lone surrogate as if it were a character,
// later versions replace them by rules of their own.
std::string toUtf8(std::u16string_view text) { return encodeUtf8(text); }

std::u16string fromUtf8(std::string_view bytes) { return decodeUtf8Lenient(bytes); }

}  // namespace tintwell::platform::win32
