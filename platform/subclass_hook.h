// A hook on one window: reports that window's messages before the window processes them.
//
// The program keeps three (SubClass1..SubClass3) and points them, every tick
// of the polling timer, at the chat client's input boxes. The report arrives
// on the program's user-interface thread while the hooked window waits, so a
// handler can rewrite the box's text before the box sees the key.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace tintwell::platform {

// The key code a hook report carries in wp for the Enter key (the virtual key
// of WM_KEYDOWN and the character of WM_CHAR alike).
inline constexpr std::int32_t kEnterKey = 13;

class SubclassHook {
public:
    // The WndMessageX event: the reported message's window, number, wParam
    // and lParam, plus the result, "no default processing" and "process"
    // flags. All are passed by reference; a handler that leaves them as they
    // came lets the message go on to the window unchanged.
    using WndMessageX =
        std::function<void(std::int32_t& wnd, std::int32_t& msg, std::int32_t& wp, std::int32_t& lp,
                           std::int32_t& retval, std::int32_t& nodef, std::int32_t& process)>;

    virtual ~SubclassHook() = default;

    // HwndParam: a window attaches the hook to that window (replacing any
    // earlier one), 0 detaches it. Failures are swallowed: the hook then
    // simply reports nothing.
    virtual void setHwndParam(WindowHandle window) = 0;
    virtual WindowHandle hwndParam() const = 0;

    // The handler of WndMessageX; set once, before the first attach.
    virtual void setWndMessageX(WndMessageX handler) = 0;
};

}  // namespace tintwell::platform
