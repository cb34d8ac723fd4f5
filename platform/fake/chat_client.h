// A scripted chat client inside the fake window system: chat rooms, Instant Message windows and
// other document windows.
//
// The window tree is the client's: a top-level "AOL Frame25" window holding an
// "MDIClient" container whose "AOL Child" document windows are kept in
// z-order, the frontmost first. Opening a document window puts it in front.
// Sending a line (Enter in a chat room, the Send button of an Instant Message
// window) appends the input box's text to the window's list of sent lines and
// empties the box.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/fake/window_ops.h"

namespace tintwell::platform::fake {

class FakeChatClient {
public:
    // A chat room: "RICHCNTL" log, "RICHCNTL" input box, "_AOL_Listbox",
    // three "_AOL_Icon" buttons and "_AOL_Static", in this child order.
    struct ChatRoom {
        WindowHandle window = 0;
        WindowHandle log = 0;
        WindowHandle input = 0;
    };

    // An Instant Message window: its input box, its icon buttons in child
    // order, and the ninth of them, the Send button (0 when fewer than nine).
    struct ImWindow {
        WindowHandle window = 0;
        WindowHandle input = 0;
        std::vector<WindowHandle> icons;
        WindowHandle send = 0;
    };

    // Starts the client: creates its main window and container.
    explicit FakeChatClient(FakeWindowSystem& windows);

    FakeChatClient(const FakeChatClient&) = delete;
    FakeChatClient& operator=(const FakeChatClient&) = delete;

    WindowHandle mainWindow() const { return main_; }
    WindowHandle container() const { return container_; }

    ChatRoom openChatRoom(const std::string& caption = "Lobby 12");
    // The first kind: a "RICHCNTL" conversation log, then the "RICHCNTL"
    // input box, then icons buttons "_AOL_Icon" (the ninth sends).
    ImWindow openInstantMessage(const std::string& caption = "Instant Message From: Buddy",
                                int icons = 10);
    // The second kind: the input box is the first and only "RICHCNTL".
    ImWindow openSendInstantMessage(const std::string& caption = "Ins: Buddy", int icons = 9);
    // Any other document window, with the given number of "_AOL_Icon" buttons.
    WindowHandle openDocument(const std::string& caption = "Welcome", int icons = 0);

    void bringToFront(WindowHandle document) { windows_.bringToFront(document); }
    void close(WindowHandle document) { windows_.close(document); }
    // Ends the client: its whole window tree goes.
    void quit() { windows_.close(main_); }

    // The chat room's input box handles the Enter key: sends its text.
    void pressEnter(const ChatRoom& room);

    // Lines sent from a document window, in order.
    std::vector<std::string> sent(WindowHandle document) const;

private:
    WindowHandle openDocumentWindow(const std::string& caption);
    std::vector<WindowHandle> addIcons(WindowHandle document, int count);
    void send(WindowHandle document, WindowHandle input);

    FakeWindowSystem& windows_;
    WindowHandle main_ = 0;
    WindowHandle container_ = 0;
    std::map<WindowHandle, std::vector<std::string>> sent_;
};

}  // namespace tintwell::platform::fake
