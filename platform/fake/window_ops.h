// In-memory window system for tests: a tree of windows answering the bridge's window operations as
// Windows does.
//
// Windows have a class, an 8-bit text and children in z-order (frontmost
// first). Every message sent through the WindowOps interface is recorded in
// order with its parameters. Buttons count clicks and carry out a command that
// a test attaches; a test can also attach a reaction that runs after a window
// has handled a message (another program acting between two of ours).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_ops.h"

namespace tintwell::platform::fake {

// One message as it was sent.
struct SentMessage {
    WindowHandle window = 0;
    std::uint32_t number = 0;  // kWmGetTextLength, kWmGetText, ...
    std::uint32_t wParam = 0;
    std::int32_t lParam = 0;  // integer lParam; 0 where lParam carried a buffer or text
    std::string text;         // WM_SETTEXT: the text sent; WM_GETTEXT: the bytes copied
    std::int32_t result = 0;  // the answer returned to the sender

    friend bool operator==(const SentMessage&, const SentMessage&) = default;
};

class FakeWindowSystem : public WindowOps {
public:
    using Action = std::function<void()>;

    // --- Scripting the windows -------------------------------------------

    // A new top-level window, placed behind the existing ones.
    WindowHandle addTopLevel(const std::string& className, const std::string& text = {});
    // A new child of parent, placed behind its existing children; 0 when
    // parent does not exist.
    WindowHandle addChild(WindowHandle parent, const std::string& className,
                          const std::string& text = {});
    // Moves a window to the front (first) or back (last) among its siblings.
    void bringToFront(WindowHandle window);
    void sendToBack(WindowHandle window);
    // Destroys a window and all its descendants; their handles stay dead.
    void close(WindowHandle window);

    bool exists(WindowHandle window) const;
    WindowHandle parentOf(WindowHandle window) const;
    std::vector<WindowHandle> childrenOf(WindowHandle window) const;  // frontmost first

    // The window's text as stored, set without sending (and recording) a
    // message; empty for no window.
    std::string text(WindowHandle window) const;
    void setText(WindowHandle window, const std::string& text);

    // Makes the window answer WM_GETTEXTLENGTH or WM_GETTEXT with a fixed
    // value instead of the true one (a misbehaving program). WM_GETTEXT still
    // copies what a real window would.
    void setAnswer(WindowHandle window, std::uint32_t message, std::int32_t answer);

    // The command a button carries out when it sees WM_LBUTTONUP.
    void setCommand(WindowHandle button, Action command);
    // Completed clicks (a WM_LBUTTONUP that follows a WM_LBUTTONDOWN).
    int clicks(WindowHandle button) const;

    // A reaction run after the window has handled a message of that number.
    void setReaction(WindowHandle window, std::uint32_t message, Action reaction);

    // --- Records ---------------------------------------------------------

    const std::vector<SentMessage>& messages() const { return messages_; }
    std::vector<SentMessage> messagesTo(WindowHandle window) const;
    void clearMessages() { messages_.clear(); }

    // --- WindowOps -------------------------------------------------------

    WindowHandle findWindow(const std::string& className) override;
    WindowHandle findChildWindow(WindowHandle parent, WindowHandle after,
                                 const std::string& className) override;
    std::int32_t sendGetTextLength(WindowHandle window) override;
    std::int32_t sendGetText(WindowHandle window, std::span<char> buffer) override;

    // --- The client's own messages ---------------------------------------

    // WM_SETTEXT, WM_LBUTTONDOWN and WM_LBUTTONUP as the client's own thread
    // sends them to its windows (the hook making an answer's edits, the
    // client sending a line), recorded with the others.
    void sendSetText(WindowHandle window, const std::string& text);
    void sendLButtonDown(WindowHandle window);
    void sendLButtonUp(WindowHandle window);

private:
    struct Window {
        std::string className;
        std::string text;
        WindowHandle parent = 0;
        std::vector<WindowHandle> children;  // frontmost first
        std::map<std::uint32_t, std::int32_t> answers;
        std::map<std::uint32_t, Action> reactions;
        Action command;
        bool buttonDown = false;
        int clicks = 0;
    };

    Window* find(WindowHandle window);
    const Window* find(WindowHandle window) const;
    std::vector<WindowHandle>& siblingsOf(const Window& window);
    WindowHandle add(WindowHandle parent, const std::string& className, const std::string& text);
    void react(WindowHandle window, std::uint32_t message);

    std::map<WindowHandle, Window> windows_;
    std::vector<WindowHandle> topLevel_;  // frontmost first
    WindowHandle nextHandle_ = 0x10010;
    std::vector<SentMessage> messages_;
};

}  // namespace tintwell::platform::fake
