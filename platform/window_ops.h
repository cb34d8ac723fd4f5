// The window operations the chat-client bridge needs: finding windows by class and reading their
// text.
//
// Windows belong to another program (the chat client) and can appear, move in
// z-order or vanish between any two calls. Every operation therefore accepts
// any handle, including 0 and handles of windows that no longer exist, and
// treats them as "no window": finds give 0, reads give 0 and copy nothing.
// Nothing here throws or reports errors; a window that does not answer (hung,
// or gone) is treated as no window. Nothing here writes: the client's boxes
// are written and pressed only by their own thread, answering a hook's report
// (subclass_hook.h).
//
// Text crosses as 8-bit text in the system's ANSI code page; converting it to
// and from the program's UTF-16 text is the caller's business (code_page.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/types.h"

namespace tintwell::platform {

// Numbers of the messages read with, and of those an answer's edits are made with, as the window
// system numbers them.
inline constexpr std::uint32_t kWmSetText = 0x000C;
inline constexpr std::uint32_t kWmGetText = 0x000D;
inline constexpr std::uint32_t kWmGetTextLength = 0x000E;
inline constexpr std::uint32_t kWmLButtonDown = 0x0201;
inline constexpr std::uint32_t kWmLButtonUp = 0x0202;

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
};

}  // namespace tintwell::platform
