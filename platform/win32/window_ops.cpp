// Win32 WindowOps: FindWindowA/FindWindowExA and SendMessageTimeoutA (see window_ops.h).
#include "platform/win32/window_ops.h"

#include <optional>

#include "platform/win32/conversions.h"

namespace tintwell::platform::win32 {
namespace {

// The window's answer to the message, or no value when there is no window,
// the window did not answer within kSendTimeoutMs (or withinMs, when
// shorter), or it hangs. A message not taken within the wait is withdrawn.
std::optional<std::int32_t> send(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam,
                                 std::uint32_t withinMs = kNoBound) {
    if (window == 0) {
        return std::nullopt;
    }
    DWORD_PTR answer = 0;
    const UINT wait = withinMs < kSendTimeoutMs ? withinMs : kSendTimeoutMs;
    if (SendMessageTimeoutA(toHwnd(window), message, wParam, lParam, SMTO_ABORTIFHUNG, wait,
                            &answer) == 0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(answer));
}

}  // namespace

WindowHandle WindowOps::findWindow(const std::string& className) {
    return toWindowHandle(FindWindowA(className.c_str(), nullptr));
}

WindowHandle WindowOps::findChildWindow(WindowHandle parent, WindowHandle after,
                                        const std::string& className) {
    // FindWindowExA with no parent would search the top-level windows.
    if (parent == 0) {
        return 0;
    }
    return toWindowHandle(FindWindowExA(toHwnd(parent), toHwnd(after), className.c_str(), nullptr));
}

std::int32_t WindowOps::sendGetTextLength(WindowHandle window) {
    return send(window, WM_GETTEXTLENGTH, 0, 0).value_or(0);
}

std::int32_t WindowOps::sendGetText(WindowHandle window, std::span<char> buffer) {
    return send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()))
        .value_or(0);
}

void WindowOps::sendSetText(WindowHandle window, const std::string& text, std::uint32_t withinMs) {
    send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), withinMs);
}

void WindowOps::sendLButtonDown(WindowHandle window, std::uint32_t withinMs) {
    send(window, WM_LBUTTONDOWN, 0, 0, withinMs);
}

void WindowOps::sendLButtonUp(WindowHandle window, std::uint32_t withinMs) {
    send(window, WM_LBUTTONUP, 0, 0, withinMs);
}

}  // namespace tintwell::platform::win32
