// Tests of the fake window system: it must answer the window operations as Windows does, or the
// bridge tests prove nothing.
#include "platform/fake/window_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/fake/chat_client.h"

namespace tintwell::platform::fake {
namespace {

TEST(FakeWindowSystem, FindsByClassIgnoringCaseInZOrder) {
    FakeWindowSystem w;
    const WindowHandle top = w.addTopLevel("AOL Frame25");
    const WindowHandle a = w.addChild(top, "AOL Child");
    const WindowHandle other = w.addChild(top, "Button");
    const WindowHandle b = w.addChild(top, "aol child");

    EXPECT_EQ(w.findWindow("aol FRAME25"), top);
    EXPECT_EQ(w.findWindow("AOL Child"), 0u);  // children are not top-level
    EXPECT_EQ(w.findChildWindow(top, 0, "AOL CHILD"), a);
    EXPECT_EQ(w.findChildWindow(top, a, "aol child"), b);
    EXPECT_EQ(w.findChildWindow(top, b, "aol child"), 0u);
    EXPECT_EQ(w.findChildWindow(top, other, "AOL Child"), b);
    EXPECT_EQ(w.findChildWindow(top, top, "AOL Child"), 0u);  // `after` is no child
    EXPECT_EQ(w.findChildWindow(0, 0, "AOL Frame25"), 0u);    // parent 0 searches nothing

    w.bringToFront(b);
    EXPECT_EQ(w.findChildWindow(top, 0, "AOL Child"), b);
    w.sendToBack(b);
    EXPECT_EQ(w.findChildWindow(top, a, "AOL Child"), b);
    w.close(top);
    EXPECT_FALSE(w.exists(a));
    EXPECT_EQ(w.findWindow("AOL Frame25"), 0u);
}

TEST(FakeWindowSystem, GetTextCopiesAtMostWParamMinusOneBytesAndAZero) {
    FakeWindowSystem w;
    const WindowHandle box = w.addTopLevel("RICHCNTL", "abcdef");
    const struct {
        std::size_t size;
        std::int32_t copied;
        std::string want;
    } cases[] = {
        {10, 6, "abcdef"}, {7, 6, "abcdef"}, {3, 2, "ab"}, {1, 0, ""}, {0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::array<char, 10> buffer;
        buffer.fill('#');
        EXPECT_EQ(w.sendGetText(box, std::span<char>(buffer.data(), c.size)), c.copied);
        EXPECT_EQ(std::string(buffer.data(), c.want.size()), c.want);
        if (c.size > 0) {
            EXPECT_EQ(buffer[c.want.size()], '\0');
        }
        EXPECT_EQ(buffer[c.size == 0 ? 0 : c.want.size() + 1], '#');
        EXPECT_EQ(w.messages().back(),
                  (SentMessage{box, kWmGetText, static_cast<std::uint32_t>(c.size), 0, c.want,
                               c.copied}));
    }
}

TEST(FakeWindowSystem, MessagesToMissingWindowsAnswerZeroAndAreRecorded) {
    FakeWindowSystem w;
    const WindowHandle gone = w.addTopLevel("RICHCNTL", "text");
    w.close(gone);
    std::array<char, 4> buffer{'#', '#', '#', '#'};
    for (WindowHandle window : {WindowHandle{0}, gone}) {
        EXPECT_EQ(w.sendGetTextLength(window), 0);
        EXPECT_EQ(w.sendGetText(window, buffer), 0);
        w.sendSetText(window, "x");
        w.sendLButtonDown(window);
        w.sendLButtonUp(window);
    }
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(w.messages().size(), 10u);
}

TEST(FakeWindowSystem, ButtonsCarryOutTheirCommandOnRelease) {
    FakeWindowSystem w;
    const WindowHandle button = w.addTopLevel("_AOL_Icon");
    int runs = 0;
    w.setCommand(button, [&] { ++runs; });
    w.sendLButtonUp(button);  // a release without a press is no click
    EXPECT_EQ(runs, 0);
    w.sendLButtonDown(button);
    EXPECT_EQ(runs, 0);
    w.sendLButtonUp(button);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(w.clicks(button), 1);
}

TEST(FakeWindowSystem, SetTextStopsAtTheFirstZero) {
    FakeWindowSystem w;
    const WindowHandle box = w.addTopLevel("RICHCNTL", "old");
    w.sendSetText(box, std::string("ab\0cd", 5));
    EXPECT_EQ(w.text(box), "ab");
}

TEST(FakeChatClient, TheSendButtonSendsTheInputBox) {
    FakeWindowSystem w;
    FakeChatClient client(w);
    const auto im = client.openInstantMessage();
    w.setText(im.input, "hello");
    w.sendLButtonDown(im.send);
    w.sendLButtonUp(im.send);
    EXPECT_EQ(client.sent(im.window), (std::vector<std::string>{"hello"}));
    EXPECT_EQ(w.text(im.input), "");
}

}  // namespace
}  // namespace tintwell::platform::fake
