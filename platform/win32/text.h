// The one place where the Win32 layer converts text: the program's UTF-16 to and from wide strings,
// the system's ANSI code page and UTF-8.
//
// Win32's wide text is UTF-16, as the program's, so those conversions copy
// unit for unit. The code-page conversions take the whole text, zero units
// and bytes included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

// The text for a Win32 call, unit for unit.
std::wstring toWide(std::u16string_view text);

// Text a Win32 call gave, unit for unit.
std::u16string toU16(std::wstring_view text);

// The text as a zero-terminated wide string for a Win32 call that takes a
// name or a path; no value when the text holds a zero unit, which such a call
// would take as its end.
std::optional<std::wstring> toWideName(std::u16string_view text);

// The text in the system's ANSI code page (GetACP). A character without an
// exact counterpart there becomes one '?', with no look-alike substituted (so
// no full-width '<' turns into a markup '<'); a surrogate pair is one
// character and a lone surrogate too. With the UTF-8 code page every
// character has its counterpart except lone surrogates ('?'), and the text
// is encoded as toUtf8 does. Texts longer than INT_MAX units are converted
// up to that length.
std::string toAnsiCodePage(std::u16string_view text);

// Bytes of the system's ANSI code page as UTF-16: every byte sequence gives
// some text (a byte the code page leaves undefined maps to a character of
// its own or to U+FFFD, never to nothing). With the UTF-8 code page, as
// fromUtf8.
std::u16string fromAnsiCodePage(std::string_view bytes);

// The text as UTF-8; a lone surrogate becomes U+FFFD (platform/std/utf8.h's
// encodeUtf8, the same on every version of Windows).
std::string toUtf8(std::u16string_view text);

// UTF-8 (the program's own texts, such as its element names) as UTF-16. Each
// maximal subpart of an ill-formed sequence becomes one U+FFFD
// (platform/std/utf8.h's decodeUtf8Lenient: Windows XP would drop the bytes).
std::u16string fromUtf8(std::string_view bytes);

}  // namespace tintwell::platform::win32
