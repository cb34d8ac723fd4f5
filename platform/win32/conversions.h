// Conversions between the program's window handles and Win32's HWND (text conversions are in
// text.h).
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/types.h"

namespace tintwell::platform::win32 {

// Window handles carry 32 significant bits on 64-bit Windows too. Windows
// shares them between 32- and 64-bit processes and widens them by sign
// extension, as toHwnd does; the hook table keeps them the same way.
inline HWND toHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

inline WindowHandle toWindowHandle(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<std::intptr_t>(window));
}

}  // namespace tintwell::platform::win32
