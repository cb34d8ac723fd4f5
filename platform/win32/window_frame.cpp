// Win32 WindowFrame: SetWindowPos, ShowWindow and the caption drag (see window_frame.h).
#include "platform/win32/window_frame.h"

#include "platform/win32/scoped_handles.h"

namespace tintwell::platform::win32 {
namespace {

// SC_MOVE combined with HTCAPTION: a move driven by the mouse, as from the caption.
constexpr WPARAM kMoveByCaption = SC_MOVE | HTCAPTION;

// The move under way on this thread that waits for the release of a button
// other than the left one.
struct ReleaseWatch {
    HWND window;
    UINT release;  // WM_RBUTTONUP or WM_MBUTTONUP
};
thread_local const ReleaseWatch* tWatch = nullptr;

// The system's move loop takes its messages with GetMessage, so this hook
// sees them first. The loop ends on a left button's release only: when the
// button that started the move comes up, one is posted to end it there.
LRESULT CALLBACK watchRelease(int code, WPARAM removal, LPARAM lParam) {
    if (code == HC_ACTION && removal == PM_REMOVE && tWatch != nullptr) {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == tWatch->release) {
            PostMessageW(tWatch->window, WM_LBUTTONUP, 0, message->lParam);
        }
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

bool held(int button) { return (GetKeyState(button) & 0x8000) != 0; }

// The release that should end a move begun now; 0 when the system's own end
// (the left button's release) serves.
UINT releaseEndingTheMove() {
    if (held(VK_LBUTTON)) return 0;
    if (held(VK_RBUTTON)) return WM_RBUTTONUP;
    if (held(VK_MBUTTON)) return WM_MBUTTONUP;
    return 0;
}

}  // namespace

void WindowFrame::pinOnTop() {
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WindowFrame::setVisible(bool visible) { ShowWindow(window_, visible ? SW_SHOW : SW_HIDE); }

bool WindowFrame::visible() const { return IsWindowVisible(window_) != FALSE; }

void WindowFrame::bringToFront() { SetForegroundWindow(window_); }

void WindowFrame::beginDrag() {
    if (dragging_) {
        return;
    }
    dragging_ = true;
    const ReleaseWatch watch{window_, releaseEndingTheMove()};
    UniqueHook hook;
    const ReleaseWatch* const outer = tWatch;
    if (watch.release != 0) {
        tWatch = &watch;
        hook.reset(SetWindowsHookExW(WH_GETMESSAGE, &watchRelease, nullptr, GetCurrentThreadId()));
    }
    ReleaseCapture();
    SendMessageW(window_, WM_SYSCOMMAND, kMoveByCaption, 0);
    hook.reset();
    tWatch = outer;
    dragging_ = false;
}

}  // namespace tintwell::platform::win32
