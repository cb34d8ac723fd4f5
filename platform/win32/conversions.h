// Conversions between the program's window handles and Win32's HWND (text conversions are in
// text.h).
#pragma once

#include <windows.h>

#include "platform/types.h"
#include "platform/win32/hookdll/shared_table.h"

namespace tintwell::platform::win32 {

// Window handles carry 32 significant bits on 64-bit Windows too: the same
// conversion as the hook table's (sign extension on the way to an HWND).
inline HWND toHwnd(WindowHandle window) {
    return hookdll::handleFromValue(static_cast<LONG>(window));
}

inline WindowHandle toWindowHandle(HWND window) {
    return static_cast<WindowHandle>(hookdll::handleValue(window));
}

}  // namespace tintwell::platform::win32
