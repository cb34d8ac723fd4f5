// Win32 WindowFrame: pins, hides, shows and drags the program's main window.
//
// Implements platform/window_frame.h on the window given to the constructor.
#pragma once

#include <windows.h>

#include "platform/window_frame.h"

namespace tintwell::platform::win32 {

class WindowFrame final : public platform::WindowFrame {
public:
    explicit WindowFrame(HWND window) : window_(window) {}

    // SetWindowPos with HWND_TOPMOST, neither moving nor sizing the window.
    void pinOnTop() override;
    // ShowWindow with SW_HIDE, or SW_SHOW (shown and activated).
    void setVisible(bool visible) override;
    bool visible() const override;
    // SetForegroundWindow.
    void bringToFront() override;
    // ReleaseCapture, then the system's move as for a drag on the caption
    // (WM_SYSCOMMAND with SC_MOVE + HTCAPTION); returns when the move ends.
    // The system ends its move when the left button comes up (or on Enter or
    // Escape); a move begun while the right or middle button is held, and
    // not the left, ends when that button comes up instead. A call while a
    // move of this object is under way (a second button pressed during the
    // drag) does nothing: the move goes on.
    void beginDrag() override;

private:
    HWND window_;
    bool dragging_ = false;
};

}  // namespace tintwell::platform::win32
