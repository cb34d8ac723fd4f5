// Conversions between the program's own types and Win32's: window handles and UTF-16 text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace tintwell::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

// Window handles carry 32 significant bits on 64-bit Windows too; the system
// widens them by sign extension, as a 32-bit program hands them over.
inline HWND toHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

inline WindowHandle toWindowHandle(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

// The text as a zero-terminated wide string for a Win32 call; no value when
// the text holds a zero unit, which such a call would take as its end.
inline std::optional<std::wstring> toWideName(std::u16string_view text) {
    if (text.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return std::wstring(text.begin(), text.end());
}

inline std::wstring toWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string toU16(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace tintwell::platform::win32
