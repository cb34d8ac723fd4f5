// The window operations the chat-client bridge needs: finding windows by class and the five
// messages it sends.
//
// Windows belong to another program (the chat client) and can appear, move in
// z-order or vanish between any two calls. Every operation therefore accepts
// any handle, including 0 and handles of windows that no longer exist, and
// treats them as "no window": finds give 0, reads give 0 and copy nothing,
// writes and presses have no effect. Nothing here throws or reports errors;
// a window that does not answer (hung, or gone) is treated as no window.
//
// Text crosses as 8-bit text in the system's ANSI code page; converting it to
// and from the program's UTF-16 text is the caller's business (code_page.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/types.h"

namespace tintwell::platform {

// Numbers of the messages sent, as the window system numbers them.
inline constexpr std::uint32_t kWmSetText = 0x000C;
inline constexpr std::uint32_t kWmGetText = 0x000D;
inline constexpr std::uint32_t kWmGetTextLength = 0x000E;
inline constexpr std::uint32_t kWmLButtonDown = 0x0201;
inline constexpr std::uint32_t kWmLButtonUp = 0x0202;

// A bound on how long a message may wait for the window to take it, in
// milliseconds. A message the window has not taken within it is withdrawn and
// never delivered later; one it has taken runs to its end. kNoBound leaves the
// wait to the implementation (which still gives up on a window that does not
// answer).
inline constexpr std::uint32_t kNoBound = 0xFFFFFFFF;

class WindowOps {
public:
    virtual ~WindowOps() = default;

    // The first top-level window, in z-order, whose class name equals
    // className ignoring letter case; 0 when there is none. No caption is
    // compared.
    virtual WindowHandle findWindow(const std::string& className) = 0;

    // The first direct child of parent that comes after the child `after` in
    // z-order and whose class name equals className ignoring letter case.
    // after = 0 starts at parent's first child. 0 when there is none, when
    // `after` is not a child of parent, and when parent is 0 (nothing else,
    // in particular no top-level window, is searched then).
    virtual WindowHandle findChildWindow(WindowHandle parent, WindowHandle after,
                                         const std::string& className) = 0;

    // WM_GETTEXTLENGTH (wParam 0, lParam 0): the window's answer, meant as
    // the length of its text in bytes. It comes from another program and is
    // passed on unchecked (it may be negative or far too large); 0 for no
    // window.
    virtual std::int32_t sendGetTextLength(WindowHandle window) = 0;

    // WM_GETTEXT with wParam = buffer.size() and the buffer as lParam: the
    // window copies at most buffer.size() - 1 bytes of its text and a zero
    // byte into the buffer. Returns the window's answer, meant as the number
    // of bytes copied without the zero, passed on unchecked; 0 for no window,
    // which leaves the buffer as it was. An empty buffer sends wParam 0.
    virtual std::int32_t sendGetText(WindowHandle window, std::span<char> buffer) = 0;

    // WM_SETTEXT with wParam 0 and the text, zero-terminated, as lParam: the
    // window's whole text becomes text (up to its first zero byte, if any),
    // unless the window does not take the message within withinMs. The answer
    // is not used.
    virtual void sendSetText(WindowHandle window, const std::string& text,
                             std::uint32_t withinMs) = 0;

    // WM_LBUTTONDOWN and WM_LBUTTONUP, wParam 0 and lParam 0, each taken
    // within withinMs or not at all: the control sees the left mouse button
    // pressed, then released on it; a button carries out its command on the
    // release. Answers are not used.
    virtual void sendLButtonDown(WindowHandle window, std::uint32_t withinMs) = 0;
    virtual void sendLButtonUp(WindowHandle window, std::uint32_t withinMs) = 0;
};

}  // namespace tintwell::platform
