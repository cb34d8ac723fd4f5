// Win32 WindowFrame: SetWindowPos, ShowWindow and the caption drag (see window_frame.h).
#include "platform/win32/window_frame.h"

namespace tintwell::platform::win32 {
namespace {

// SC_MOVE combined with HTCAPTION: a move driven by the mouse, as from the caption.
constexpr WPARAM kMoveByCaption = SC_MOVE | HTCAPTION;

}  // namespace

void WindowFrame::pinOnTop() {
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WindowFrame::setVisible(bool visible) { ShowWindow(window_, visible ? SW_SHOW : SW_HIDE); }

bool WindowFrame::visible() const { return IsWindowVisible(window_) != FALSE; }

void WindowFrame::beginDrag() {
    ReleaseCapture();
    SendMessageW(window_, WM_SYSCOMMAND, kMoveByCaption, 0);
}

}  // namespace tintwell::platform::win32
