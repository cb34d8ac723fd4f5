// A hidden window of the calling thread that hands its messages to a handler (see
// message_window.h).
#include "platform/win32/message_window.h"

#include <utility>

namespace tintwell::platform::win32 {
namespace {

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

}  // namespace

MessageWindow::MessageWindow(Kind kind, Handler handler) : handler_(std::move(handler)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &MessageWindow::windowProc;
    windowClass.hInstance = thisModule();
    windowClass.lpszClassName = kMessageWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when registered before
    const HWND parent = kind == Kind::kMessageOnly ? HWND_MESSAGE : nullptr;
    const DWORD exStyle = kind == Kind::kMessageOnly ? 0 : WS_EX_TOOLWINDOW;
    window_.reset(CreateWindowExW(exStyle, kMessageWindowClass, L"", WS_POPUP, 0, 0, 0, 0, parent,
                                  nullptr, windowClass.hInstance, this));
}

MessageWindow::~MessageWindow() {
    if (window_) {
        SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
        window_.reset();
    }
    UnregisterClassW(kMessageWindowClass, thisModule());  // fails while other such windows exist
}

LRESULT CALLBACK MessageWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Anyone may send a window a request to close (WM_CLOSE, or SC_CLOSE,
    // which the default handling turns into WM_CLOSE). These windows live as
    // long as their owners and are destroyed only by them.
    if (message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)) {
        return 0;
    }
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && self->handler_) {
        LRESULT result = 0;
        if (self->handler_(message, wParam, lParam, result)) {
            return result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tintwell::platform::win32
