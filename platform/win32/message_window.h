// A hidden window of the calling thread that hands its messages to a handler (used by the timer,
// the tray icon, the notices, the hooks' receivers and the marker of the running Tintwell).
//
// Requests to close it (WM_CLOSE, SC_CLOSE), which any program may send, are
// ignored: only its owner destroys it, by destroying this object.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/win32/scoped_handles.h"

namespace tintwell::platform::win32 {

// The class of every MessageWindow (the tray icon's window among them).
inline constexpr wchar_t kMessageWindowClass[] = L"TintwellMessageWindow";

class MessageWindow {
public:
    // Called with each message the window receives, on the thread that
    // created it. Returns true when it handled the message and has put the
    // answer in result; false passes the message to the default handling.
    using Handler =
        std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    enum class Kind {
        kMessageOnly,  // receives sent and posted messages only, never broadcasts
        kHidden,       // a hidden top-level window: also receives broadcasts
    };

    // Creates the window; handle() is null when that failed.
    MessageWindow(Kind kind, Handler handler);
    // Destroys the window; the handler is not called from then on.
    ~MessageWindow();

    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND handle() const { return window_.get(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler handler_;
    UniqueWindow window_;
};

}  // namespace tintwell::platform::win32
