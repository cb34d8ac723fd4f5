// Win32 WindowOps: FindWindowA/FindWindowExA and SendMessageTimeoutA (see window_ops.h).
#include "platform/win32/window_ops.h"

#include <optional>

#include "platform/win32/conversions.h"

namespace tintwell::platform::win32 {
namespace {

// The window's answer to the message, or no value when there is no window,
// the window did not answer within kSendTimeoutMs, or it hangs.
std::optional<std::int32_t> send(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == 0) {
        return std::nullopt;
    }
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(toHwnd(window), message, wParam, lParam, SMTO_ABORTIFHUNG,
                            kSendTimeoutMs, &answer) == 0) {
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

}  // namespace tintwell::platform::win32
