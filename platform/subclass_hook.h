// A hook on one input box of the chat client: reports the box's Enter key before the box takes it,
// and has the box's own thread make the handler's edits first.
//
// The program keeps three (SubClass1..SubClass3) and points them, every tick
// of the polling timer, at the chat client's input boxes.
//
// What is reported: the Enter key, as the hooked box's thread takes it from
// its queue: once as the key going down (WM_KEYDOWN) and once as the
// character (WM_CHAR), each its own report, nothing else. A report reaches
// the handler on the program's user-interface thread.
//
// How long the box waits: its thread waits for the handler's answer at most
// kReportWait seconds from the moment it sent the report. The report carries
// the moment that wait ends (on platform::Clock); a report whose wait has
// already ended is never handed to the handler.
//
// The answer: the handler returns the edits the box's thread is to make
// before the box takes the key (its text replaced, a button of its window
// pressed), in order, or none. The box's thread makes them itself, all or
// none, and only when all of these hold at that moment: its wait ended with
// the answer (the handler returned in time), every edit is for the reported
// box or for a button of the window that holds it, the texts fit in
// kMostAnswerBytes, and the box still holds exactly the text it held when it
// reported. Otherwise the key goes on as it came, to the box as the user
// left it. Nothing the handler does after the wait has ended can reach the box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/refusal.h"
#include "platform/types.h"

namespace tintwell::platform {

// Why a hook cannot work on a window: reported, not shown; the program decides what the user is
// told.
struct HookFailure {
    enum class Cause {
        kTable,         // the hook table could not be made, or one of its names was refused
        kDllMissing,    // the hook DLL is not beside the program
        kDllRefused,    // the hook DLL would not load, or lacks its procedure
        kOtherBitness,  // the window's program runs with another bitness than this one
        kTableFull,     // every slot of the hook table is taken by other programs
        kClientHidden,  // the window's program cannot be looked at (another user's, or protected)
        kClientHigher,  // the window's program runs with more rights (as administrator)
        kClientLower,   // this program runs with more rights than the window's (as administrator)
        kHookRefused,   // the system would not set the hook on the window's thread
    };
    Cause cause = Cause::kTable;
    Refusal table = Refusal::kNone;  // kTable: why
    int clientBits = 0;              // kOtherBitness: the window's program's, 32 or 64
    int ownBits = 0;                 // kOtherBitness: this program's
    std::uint32_t error = 0;         // kHookRefused: the system's error code
    friend bool operator==(const HookFailure&, const HookFailure&) = default;
};

// The key code a report carries in wp for the Enter key (the virtual key of
// WM_KEYDOWN and the character of WM_CHAR alike).
inline constexpr std::int32_t kEnterKey = 13;

// Seconds a hooked box waits for the answer to one report, at most. A handler
// that is hung or gone costs the box this long per Enter.
inline constexpr double kReportWait = 3.0;

// The most bytes the texts of one answer's edits may hold together; an answer
// with more is not made. A faded line of 32767 characters (an edit box's
// usual limit) and the empty text before it fit.
inline constexpr std::size_t kMostAnswerBytes = 1u << 20;

// One report of the hooked box's Enter key.
struct EnterReport {
    std::int32_t msg = 0;  // the message: WM_KEYDOWN (0x0100) or WM_CHAR (0x0102)
    std::int32_t wp = 0;   // its wParam: kEnterKey
    double deadline = 0;   // when the box stops waiting for the answer, on platform::Clock
    friend bool operator==(const EnterReport&, const EnterReport&) = default;
};

// One edit of an answer, made by the box's own thread.
struct BoxEdit {
    enum class Kind {
        kSetText,  // WM_SETTEXT: window (the reported box) gets text as its whole text
        kPress,    // WM_LBUTTONDOWN, then WM_LBUTTONUP: window (a button of the box's window) is
                   // pressed
    };
    Kind kind = Kind::kSetText;
    WindowHandle window = 0;
    std::string text;  // kSetText: 8-bit, as text crosses to the client (code_page.h), no zero byte
    friend bool operator==(const BoxEdit&, const BoxEdit&) = default;
};

// An answer: the edits, in the order they are made; empty for none.
using BoxEdits = std::vector<BoxEdit>;

class SubclassHook {
public:
    // The WndMessageX event: one report; returns the answer.
    using WndMessageX = std::function<BoxEdits(const EnterReport& report)>;

    virtual ~SubclassHook() = default;

    // HwndParam: a window attaches the hook to that window (replacing any
    // earlier one), 0 detaches it. The same window again keeps the hook as it
    // is; so does a window that could not be hooked (it is not tried again
    // until the hook has been pointed elsewhere and back, or the window's
    // program has changed). Failures are swallowed: the hook then simply
    // reports nothing.
    virtual void setHwndParam(WindowHandle window) = 0;
    virtual WindowHandle hwndParam() const = 0;

    // The handler of WndMessageX; set once, before the first attach.
    virtual void setWndMessageX(WndMessageX handler) = 0;

    // Called, inside setHwndParam, when a window cannot be hooked, with the
    // reason: once per window (and its program), when the hook is pointed at
    // it. Never called for 0. Set it before the first attach; empty for none.
    using OnFailure = std::function<void(const HookFailure&)>;
    virtual void setOnFailure(OnFailure handler) = 0;
};

}  // namespace tintwell::platform
