// Win32 WindowOps: finds windows with FindWindowA/FindWindowExA and reads their text with a
// bounded wait.
//
// Implements platform/window_ops.h. Every message goes through
// SendMessageTimeoutA with SMTO_ABORTIFHUNG and a wait of at most
// kSendTimeoutMs, so a chat client that has stopped answering costs at most
// that long per message and reads as no window. Text crosses as the 8-bit
// text of the ANSI message forms; for a window of another program the system
// copies it across.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/window_ops.h"

namespace tintwell::platform::win32 {

// The longest wait for a window's answer, in milliseconds.
inline constexpr UINT kSendTimeoutMs = 2000;

class WindowOps final : public platform::WindowOps {
public:
    WindowHandle findWindow(const std::string& className) override;
    WindowHandle findChildWindow(WindowHandle parent, WindowHandle after,
                                 const std::string& className) override;
    std::int32_t sendGetTextLength(WindowHandle window) override;
    std::int32_t sendGetText(WindowHandle window, std::span<char> buffer) override;
};

}  // namespace tintwell::platform::win32
