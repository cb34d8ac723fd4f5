// A scripted chat client inside the fake window system (see chat_client.h).
#include "platform/fake/chat_client.h"

namespace tintwell::platform::fake {

FakeChatClient::FakeChatClient(FakeWindowSystem& windows) : windows_(windows) {
    main_ = windows_.addTopLevel("AOL Frame25", "America Online");
    container_ = windows_.addChild(main_, "MDIClient");
}

WindowHandle FakeChatClient::openDocumentWindow(const std::string& caption) {
    const WindowHandle document = windows_.addChild(container_, "AOL Child", caption);
    windows_.bringToFront(document);
    return document;
}

std::vector<WindowHandle> FakeChatClient::addIcons(WindowHandle document, int count) {
    std::vector<WindowHandle> icons;
    for (int k = 0; k < count; ++k) icons.push_back(windows_.addChild(document, "_AOL_Icon"));
    return icons;
}

void FakeChatClient::send(WindowHandle document, WindowHandle input) {
    const std::string line = windows_.text(input);
    if (line.empty()) return;
    sent_[document].push_back(line);
    windows_.setText(input, {});
}

FakeChatClient::ChatRoom FakeChatClient::openChatRoom(const std::string& caption) {
    ChatRoom room;
    room.window = openDocumentWindow(caption);
    room.log = windows_.addChild(room.window, "RICHCNTL");
    room.input = windows_.addChild(room.window, "RICHCNTL");
    windows_.addChild(room.window, "_AOL_Listbox");
    addIcons(room.window, 3);
    windows_.addChild(room.window, "_AOL_Static");
    return room;
}

FakeChatClient::ImWindow FakeChatClient::openInstantMessage(const std::string& caption, int icons) {
    ImWindow im;
    im.window = openDocumentWindow(caption);
    windows_.addChild(im.window, "RICHCNTL");  // conversation log
    im.input = windows_.addChild(im.window, "RICHCNTL");
    im.icons = addIcons(im.window, icons);
    if (im.icons.size() >= 9) {
        im.send = im.icons[8];
        windows_.setCommand(im.send, [this, im] { send(im.window, im.input); });
    }
    return im;
}

FakeChatClient::ImWindow FakeChatClient::openSendInstantMessage(const std::string& caption,
                                                                int icons) {
    ImWindow im;
    im.window = openDocumentWindow(caption);
    im.input = windows_.addChild(im.window, "RICHCNTL");
    im.icons = addIcons(im.window, icons);
    if (im.icons.size() >= 9) {
        im.send = im.icons[8];
        windows_.setCommand(im.send, [this, im] { send(im.window, im.input); });
    }
    return im;
}

WindowHandle FakeChatClient::openDocument(const std::string& caption, int icons) {
    const WindowHandle document = openDocumentWindow(caption);
    addIcons(document, icons);
    return document;
}

void FakeChatClient::pressEnter(const ChatRoom& room) { send(room.window, room.input); }

std::vector<std::string> FakeChatClient::sent(WindowHandle document) const {
    const auto it = sent_.find(document);
    return it == sent_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace tintwell::platform::fake
