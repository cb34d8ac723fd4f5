// The chat-client bridge: finds the chat client's windows and reads, writes and sends text in them.
//
// No window of the client is kept: every lookup walks down from the client's
// main window again, so closed, replaced or reordered windows are seen at the
// next call. Every operation accepts window 0 ("nothing found") harmlessly:
// reading gives the empty text, writing and pressing do nothing. Writes and
// presses are made for a hook report only, and by the reported box itself
// (ReportGuard).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/event_pump.h"
#include "platform/subclass_hook.h"
#include "platform/types.h"
#include "platform/window_ops.h"

namespace tintwell::chatclient {

// Most bytes of text read from one window. A faded line of 32767 characters
// is about 690 KB; a window that claims more is read only this far.
inline constexpr std::int32_t kMaxTextBytes = 1 << 20;

// Seconds the first kind of Instant Message send waits between writing the
// line and pressing Send.
inline constexpr double kImSendPause = 0.2;

// The writes and presses of one hook report. They are not sent: each is
// collected into edits, in order, and the hook's answer hands them to the
// reported box, whose own thread makes them all or none, and only while it
// still waits for the answer and holds the text it reported
// (platform/subclass_hook.h). So nothing written here can reach the client
// after it has stopped waiting, or land on text the user typed since.
// deadline: when the box stops waiting (on the bridge's clock); box: the box
// the pipeline read (ReadBox), the only one it writes.
struct ReportGuard {
    double deadline = std::numeric_limits<double>::infinity();
    platform::WindowHandle box = 0;
    platform::BoxEdits edits = {};
};

// The text without its space characters (U+0020 only; tabs and every other
// character stay, in order).
std::u16string StripSpaces(std::u16string_view text);

class Bridge {
public:
    Bridge(platform::WindowOps& windows, const platform::CodePage& codePage, platform::Clock& clock,
           platform::EventPump& events)
        : windows_(windows), codePage_(codePage), clock_(clock), events_(events) {}

    // --- Discovery -------------------------------------------------------

    // The frontmost document window that has a "RICHCNTL", an
    // "_AOL_Listbox", an "_AOL_Icon" and an "_AOL_Static" child, whatever is
    // in front of it; 0 when none has.
    platform::WindowHandle FindChatRoom();
    // The chat room's second "RICHCNTL" child; 0 without a room or with fewer
    // than two.
    platform::WindowHandle FindChatInput();
    // The frontmost document window, whatever it is; 0 when there is none.
    platform::WindowHandle FindTopMdiChild();
    // The frontmost document window's second "richcntl" child when its
    // caption contains "Instant Message" (case-sensitive, anywhere); else 0.
    platform::WindowHandle FindImInput1();
    // The frontmost document window's first "richcntl" child when its
    // caption contains "Ins" (case-sensitive, anywhere); else 0.
    platform::WindowHandle FindImInput2();
    // The frontmost document window's ninth "_aol_icon" child, each step
    // searching after the previous result. Past the last button a step gives
    // 0 and the next starts at the first again: with five buttons the result
    // is the third, with eight or none it is 0. No caption is tested.
    platform::WindowHandle FindImSendButton();

    // --- Text and buttons ------------------------------------------------

    // The window's text (an input box's contents, a document window's
    // caption): a length query, then a text request for that many bytes plus
    // the zero. The length is trusted only within 0..kMaxTextBytes, and only
    // the bytes the window reports having copied, up to the first zero byte,
    // are used.
    std::u16string ReadWindowText(platform::WindowHandle window);

    // --- Writes for a hook report ----------------------------------------

    // The box's text as ReadWindowText reads it, for a pipeline that may
    // write there: no value when the box reports more than kMaxTextBytes (a
    // line that cannot be read whole is left alone). The guard's box becomes
    // this one.
    std::optional<std::u16string> ReadBox(platform::WindowHandle box, ReportGuard& guard);
    // WriteWindowText for the report: the whole text of window becomes text
    // (characters the code page lacks as '?', up to a zero character), the
    // empty text empties it. Collected only when window is the guard's box
    // and the box still waits; returns whether it was.
    bool WriteWindowText(platform::WindowHandle window, std::u16string_view text,
                         ReportGuard& guard);
    // ClickWindow for the report: the button pressed, left button down, then
    // up, nothing in between. Collected only when a box was read and still
    // waits; returns whether it was.
    bool ClickWindow(platform::WindowHandle button, ReportGuard& guard);

    // Waits the given seconds on the monotonic clock while handling the
    // program's own events as they come (nested handlers run inside). Ends
    // once that much time has passed; a wait of 0 or less handles nothing.
    void Pause(double seconds);

    // --- Instant Message sends ---------------------------------------------

    // First kind: when the frontmost document window's caption contains
    // "Instant Message", writes the line into its second "richcntl" child,
    // pauses kImSendPause seconds, then presses the Send button of the
    // frontmost document window, when that is still the one written to.
    // Returns whether it sent (wrote and pressed); the writes and the press
    // are the guarded ones above, so on false the guard's edits may end with
    // a write that was not sent.
    bool SendIm1(std::u16string_view line, ReportGuard& guard);
    // Second kind: when the frontmost document window's caption contains
    // "Ins", writes the line into its first "richcntl" child and presses its
    // Send button, without a pause. Returns whether it sent, as SendIm1.
    bool SendIm2(std::u16string_view line, ReportGuard& guard);

private:
    // The window's text as it crossed, and whether it was whole (the window
    // reported no more than kMaxTextBytes).
    std::string readBytes(platform::WindowHandle window, bool* whole = nullptr);
    // The ninth "_aol_icon" child of a document window, as FindImSendButton.
    platform::WindowHandle sendButtonOf(platform::WindowHandle child);
    // Whether the box of the guard still waits for the answer.
    bool waits(const ReportGuard& guard);
    bool sendIm(std::u16string_view line, ReportGuard& guard, bool firstKind);

    platform::WindowOps& windows_;
    const platform::CodePage& codePage_;
    platform::Clock& clock_;
    platform::EventPump& events_;
};

}  // namespace tintwell::chatclient
