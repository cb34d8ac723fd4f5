// The chat-client bridge: finds the chat client's windows and reads, writes and sends text in them.
//
// No window of the client is kept: every lookup walks down from the client's
// main window again, so closed, replaced or reordered windows are seen at the
// next call. Every operation accepts window 0 ("nothing found") harmlessly:
// reading gives the empty text, writing and pressing do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/event_pump.h"
#include "platform/types.h"
#include "platform/window_ops.h"

namespace tintwell::chatclient {

// Most bytes of text read from one window. A faded line of 32767 characters
// is about 690 KB; a window that claims more is read only this far.
inline constexpr std::int32_t kMaxTextBytes = 1 << 20;

// Seconds the first kind of Instant Message send waits between writing the
// line and pressing Send.
inline constexpr double kImSendPause = 0.2;

// What the writes made for one hook report rely on. The hooked window waits
// for the report's handler only until deadline (on the bridge's clock); after
// that the client has gone on with the key as it came, and a write would land
// on a box the client has moved on from. box and bytes are the box the
// pipeline last read or wrote and its text as it holds it then (8-bit, as it
// crossed). The guarded operations below check both just before they act.
// lineOut, when set, hears of the guard's box being emptied (true, before the
// write) and of a line written back (false, after it).
struct ReportGuard {
    double deadline = std::numeric_limits<double>::infinity();
    platform::WindowHandle box = 0;
    std::string bytes;
    std::function<void(bool out)> lineOut = {};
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
    // Replaces the window's whole text; the empty text empties it. Characters
    // the code page lacks arrive as '?'.
    void WriteWindowText(platform::WindowHandle window, std::u16string_view text);
    // Presses the button: left button down, then up, nothing in between.
    void ClickWindow(platform::WindowHandle window);

    // --- Writes for a hook report ----------------------------------------

    // The box's text as ReadWindowText reads it, for a pipeline that may
    // write there: no value when the box reports more than kMaxTextBytes (a
    // line that cannot be read whole is left alone). Notes the box and the
    // bytes read in the guard.
    std::optional<std::u16string> ReadBox(platform::WindowHandle box, ReportGuard& guard);
    // Seconds until the client stops waiting for the guard's report; 0 or
    // less once it has.
    double SecondsLeft(const ReportGuard& guard);
    // WriteWindowText, only while the client still waits and when window is
    // the guard's box and still holds the guard's bytes (read again now). The
    // box must take the text before the client stops waiting, or never.
    // Returns whether it wrote; the guard then holds the box's text as read
    // right after the write (the box's own form of it).
    bool WriteWindowText(platform::WindowHandle window, std::u16string_view text,
                         ReportGuard& guard);
    // ClickWindow, only while the client still waits and the guard's box
    // still holds the guard's bytes; each half must be taken before the client
    // stops waiting, or never. Returns whether it pressed.
    bool ClickWindow(platform::WindowHandle button, ReportGuard& guard);

    // Waits the given seconds on the monotonic clock while handling the
    // program's own events as they come (nested handlers run inside). Ends
    // once that much time has passed; a wait of 0 or less handles nothing.
    void Pause(double seconds);

    // --- Instant Message sends ---------------------------------------------

    // First kind: when the frontmost document window's caption contains
    // "Instant Message", writes the line into its second "richcntl" child,
    // pauses kImSendPause seconds, then presses the Send button of whatever
    // document window is then in front. Returns whether it sent; on false
    // nothing was written or pressed.
    //
    // With a guard (a send for a hook report) the write and the press are the
    // guarded ones: the box written must be the guard's, and the press happens
    // only when the same window is still in front, the client still waits and
    // the box still holds the line. On false the line may have been written
    // and not sent; the guard says what the box holds.
    bool SendIm1(std::u16string_view line, ReportGuard* guard = nullptr);
    // Second kind: when the frontmost document window's caption contains
    // "Ins", writes the line into its first "richcntl" child and presses its
    // Send button, without a pause. Returns whether it sent; on false nothing
    // was written or pressed (with a guard: as SendIm1).
    bool SendIm2(std::u16string_view line, ReportGuard* guard = nullptr);

private:
    // The window's text as it crossed, and whether it was whole (the window
    // reported no more than kMaxTextBytes).
    std::string readBytes(platform::WindowHandle window, bool* whole = nullptr);
    // The ninth "_aol_icon" child of a document window, as FindImSendButton.
    platform::WindowHandle sendButtonOf(platform::WindowHandle child);
    // Milliseconds the client still waits for the guard's report, 0 when over.
    std::uint32_t msLeft(const ReportGuard& guard);
    bool sendIm(std::u16string_view line, ReportGuard* guard, bool firstKind);

    platform::WindowOps& windows_;
    const platform::CodePage& codePage_;
    platform::Clock& clock_;
    platform::EventPump& events_;
};

}  // namespace tintwell::chatclient
