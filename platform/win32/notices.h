// Win32 Notices: a message box owned by the main window, shown from the thread's message loop.
//
// Implements platform/notices.h. tell() queues the notice and posts a message
// to a message-only window of its own; the box opens when that message is
// handled, so the caller's step has ended by then. A handler that lets pending
// events run (the Enter pipeline's fade and pause) may handle it too: then
// the box waits, and is looked at again every kRetryMs, until no such handler
// is on the stack (insideEventPass, event_pump.h), so no box ever opens inside
// the pipeline and holds it up. Boxes show one at a time, in order.
#pragma once

#include <windows.h>

#include <deque>
#include <string>

#include "platform/notices.h"
#include "platform/win32/message_window.h"

namespace tintwell::platform::win32 {

class Notices final : public platform::Notices {
public:
    // owner: the window the boxes belong to (may be null). Create it on the
    // thread whose message loop shows the boxes.
    explicit Notices(HWND owner);
    ~Notices() override;

    // How often a notice that had to wait looks again, in milliseconds.
    static constexpr UINT kRetryMs = 50;

    void tell(const std::u16string& title, const std::u16string& text) override;

private:
    struct Queued {
        std::u16string title;
        std::u16string text;
    };
    void showNext();

    HWND owner_;
    std::deque<Queued> queued_;
    bool showing_ = false;
    bool retrying_ = false;  // the retry timer runs
    MessageWindow window_;
};

}  // namespace tintwell::platform::win32
