// A hook on one window: reports that window's messages before the window processes them.
//
// The program keeps three (SubClass1..SubClass3) and points them, every tick
// of the polling timer, at the chat client's input boxes. The report arrives
// on the program's user-interface thread while the hooked window waits, so a
// handler can rewrite the box's text before the box sees the key. The window
// waits a bounded time: after reportDeadline() it has gone on with the
// message as it came, and the handler must no longer act on it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/refusal.h"
#include "platform/types.h"

namespace tintwell::platform {

// Why a hook cannot work: reported, not shown; the program decides what the user is told.
struct HookFailure {
    enum class Cause {
        kTable,         // the hook table could not be made, or one of its name was refused
        kDllMissing,    // the hook DLL is not beside the program
        kDllRefused,    // the hook DLL would not load, or lacks its procedure
        kOtherBitness,  // the window's program runs with another bitness than this one
        kTableFull,     // every slot of the hook table is taken by other programs
        kClientHigher,  // the window's program cannot be looked at: it runs with more rights
    };
    Cause cause = Cause::kTable;
    Refusal table = Refusal::kNone;  // kTable: why
    int clientBits = 0;              // kOtherBitness: the window's program's, 32 or 64
    int ownBits = 0;                 // kOtherBitness: this program's
    friend bool operator==(const HookFailure&, const HookFailure&) = default;
};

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

    // Called, inside setHwndParam, each time a window cannot be hooked, with
    // the reason (a hook that cannot work at all gives it at every attach).
    // Never called for 0. Set it before the first attach; empty for none.
    using OnFailure = std::function<void(const HookFailure&)>;
    virtual void setOnFailure(OnFailure handler) = 0;

    // Inside WndMessageX: the moment, on platform::Clock, at which the hooked
    // window stops waiting for the handler of the report being handled (the
    // innermost, when reports nest through the handler's event processing).
    // A handler reads it first, before it lets events run. A report whose
    // window had already stopped waiting is never handed to WndMessageX.
    // Outside WndMessageX the value has no meaning.
    virtual double reportDeadline() const = 0;

    // Inside WndMessageX: the handler has taken the reported window's line
    // out of it (out: the window emptied, no line written back yet) or put a
    // line back (not out), for the report being handled now. If the window's
    // wait ends while the line is out and the window is still empty, the
    // window gets back the text it held when reported, and the key goes on
    // with the line as typed.
    virtual void setLineOut(bool out) = 0;
};

}  // namespace tintwell::platform
