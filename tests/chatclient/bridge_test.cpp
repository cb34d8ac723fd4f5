// Tests of the chat-client bridge against the fake window system: discovery, text operations and
// the Instant Message sends.
#include "chatclient/bridge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/fake/chat_client.h"
#include "platform/fake/clock.h"
#include "platform/fake/event_pump.h"
#include "platform/fake/window_ops.h"
#include "platform/std/code_page_1252.h"

namespace tintwell::chatclient {
namespace {

using platform::kWmGetText;
using platform::kWmGetTextLength;
using platform::kWmLButtonDown;
using platform::kWmLButtonUp;
using platform::kWmSetText;
using platform::WindowHandle;
using platform::fake::FakeChatClient;
using platform::fake::SentMessage;

class BridgeTest : public ::testing::Test {
protected:
    platform::fake::FakeWindowSystem windows;
    platform::stdlib::CodePage1252 codePage;
    platform::fake::FakeClock clock;
    platform::fake::FakeEventPump events{clock};
    Bridge bridge{windows, codePage, clock, events};
};

// A client whose window tree is built without the chat client's own windows.
class DiscoveryTest : public BridgeTest {
protected:
    FakeChatClient client{windows};
};

TEST_F(DiscoveryTest, NothingIsFoundWithoutTheClient) {
    platform::fake::FakeWindowSystem empty;
    Bridge none{empty, codePage, clock, events};
    EXPECT_EQ(none.FindChatRoom(), 0u);
    EXPECT_EQ(none.FindChatInput(), 0u);
    EXPECT_EQ(none.FindTopMdiChild(), 0u);
    EXPECT_EQ(none.FindImInput1(), 0u);
    EXPECT_EQ(none.FindImInput2(), 0u);
    EXPECT_EQ(none.FindImSendButton(), 0u);

    // The client's tree is searched from its main window only.
    client.openChatRoom();
    client.quit();
    EXPECT_EQ(bridge.FindChatInput(), 0u);
    EXPECT_EQ(bridge.FindTopMdiChild(), 0u);
}

TEST_F(DiscoveryTest, ChatRoomIsTheFrontmostRoomEvenBehindOtherWindows) {
    const auto back = client.openChatRoom("Room A");
    const auto front = client.openChatRoom("Room B");
    client.openDocument("Welcome", 5);
    client.openInstantMessage();  // has rich-text boxes and icons, but no list box
    EXPECT_EQ(bridge.FindChatRoom(), front.window);
    EXPECT_EQ(bridge.FindChatInput(), front.input);

    client.bringToFront(back.window);
    EXPECT_EQ(bridge.FindChatInput(), back.input);
    client.close(back.window);
    EXPECT_EQ(bridge.FindChatInput(), front.input);
}

TEST_F(DiscoveryTest, ChatRoomNeedsAllFourKindsOfChildAndTwoRichTextBoxes) {
    // Each incomplete room lacks one kind of child; only the last one is complete.
    for (const char* missing : {"RICHCNTL", "_AOL_Listbox", "_AOL_Icon", "_AOL_Static"}) {
        const WindowHandle room = windows.addChild(client.container(), "AOL Child", "almost");
        for (const char* cls : {"RICHCNTL", "_AOL_Listbox", "_AOL_Icon", "_AOL_Static"}) {
            if (std::string(cls) != missing) windows.addChild(room, cls);
        }
    }
    EXPECT_EQ(bridge.FindChatRoom(), 0u);

    // A room with a single rich-text box is the room, but has no input box.
    const WindowHandle single = windows.addChild(client.container(), "aol child", "single");
    for (const char* cls : {"richcntl", "_aol_listbox", "_aol_icon", "_aol_static"}) {
        windows.addChild(single, cls);
    }
    EXPECT_EQ(bridge.FindChatRoom(), single);
    EXPECT_EQ(bridge.FindChatInput(), 0u);
}

TEST_F(DiscoveryTest, InstantMessageBoxesFollowTheFrontmostCaption) {
    const struct {
        const char* caption;
        bool input1;  // second rich-text box found by the first lookup
        bool input2;  // first rich-text box found by the second lookup
    } cases[] = {
        {"Instant Message From: Bob", true, true},
        {"Bob: Instant Message", true, true},
        {"Re: Instant Messages", true, true},
        {"Ins: Bob", false, true},
        {"Chat with Insider", false, true},  // "Ins" anywhere
        {"instant message from bob", false, false},
        {"ins", false, false},
        {"INSTANT MESSAGE", false, false},
        {"Welcome", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto im = client.openInstantMessage(c.caption);
        const auto boxes = windows.childrenOf(im.window);
        EXPECT_EQ(bridge.FindImInput1(), c.input1 ? boxes[1] : 0u);
        EXPECT_EQ(bridge.FindImInput2(), c.input2 ? boxes[0] : 0u);
        client.close(im.window);
    }
}

TEST_F(DiscoveryTest, InstantMessageWindowsCountOnlyWhenFrontmost) {
    const auto im1 = client.openInstantMessage();
    const auto im2 = client.openSendInstantMessage();
    EXPECT_EQ(bridge.FindImInput1(), 0u);  // the second kind has a single box
    EXPECT_EQ(bridge.FindImInput2(), im2.input);
    EXPECT_EQ(bridge.FindImSendButton(), im2.send);

    client.bringToFront(im1.window);
    EXPECT_EQ(bridge.FindImInput1(), im1.input);
    EXPECT_EQ(bridge.FindImSendButton(), im1.send);

    // Behind any other document window neither kind is found.
    for (const char* other : {"Welcome", "People Connection"}) {
        SCOPED_TRACE(other);
        const WindowHandle front = client.openDocument(other, 12);
        EXPECT_EQ(bridge.FindTopMdiChild(), front);
        EXPECT_EQ(bridge.FindImInput1(), 0u);
        EXPECT_EQ(bridge.FindImInput2(), 0u);
        client.close(front);
    }
    const auto room = client.openChatRoom();
    EXPECT_EQ(bridge.FindImInput1(), 0u);
    EXPECT_EQ(bridge.FindImInput2(), 0u);
    EXPECT_EQ(bridge.FindChatInput(), room.input);
}

TEST_F(DiscoveryTest, SendButtonIsTheNinthStepOfTheIconChain) {
    // Past the last icon a step gives 0 and the next starts over at the first.
    const struct {
        int icons;
        int want;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 4}, {5, 3}, {8, 0}, {9, 9}, {12, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icons);
        const WindowHandle doc = client.openDocument("Welcome", c.icons);
        const auto icons = windows.childrenOf(doc);
        EXPECT_EQ(bridge.FindImSendButton(), c.want == 0 ? 0u : icons[c.want - 1]);
        client.close(doc);
    }
}

TEST_F(BridgeTest, ReadSendsLengthQueryThenTextRequest) {
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "abc");
    EXPECT_EQ(bridge.ReadWindowText(box), u"abc");
    const std::vector<SentMessage> want = {
        {box, kWmGetTextLength, 0, 0, "", 3},
        {box, kWmGetText, 4, 0, "abc", 3},
    };
    EXPECT_EQ(windows.messages(), want);
}

TEST_F(BridgeTest, ReadOfNoWindowIsEmptyAndWriteChangesNothing) {
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "keep");
    EXPECT_EQ(bridge.ReadWindowText(0), u"");
    bridge.WriteWindowText(0, u"lost");
    bridge.ClickWindow(0);
    windows.close(box);
    EXPECT_EQ(bridge.ReadWindowText(box), u"");  // a window that has gone
    bridge.WriteWindowText(box, u"lost");
    EXPECT_FALSE(windows.exists(box));
}

TEST_F(BridgeTest, ReadTrustsOnlyWhatTheWindowCopied) {
    const std::string big(kMaxTextBytes + 10, 'x');
    const struct {
        const char* name;
        std::string text;
        std::uint32_t message;  // answer replaced for this message (0: none)
        std::int32_t answer;
        std::uint32_t wantWParam;  // of the text request
        std::u16string want;
    } cases[] = {
        {"negative length", "abc", kWmGetTextLength, -5, 1, u""},
        {"length too large", "abc", kWmGetTextLength, 0x7FFFFFFF, kMaxTextBytes + 1, u"abc"},
        {"length larger than the text", "abc", kWmGetTextLength, 10, 11, u"abc"},
        {"copy count too large", "abc", kWmGetText, 50, 4, u"abc"},
        {"copy count smaller", "abcdef", kWmGetText, 2, 7, u"ab"},
        {"negative copy count", "abc", kWmGetText, -1, 4, u""},
        {"zero inside the text", std::string("ab\0cd", 5), 0, 0, 6, u"ab"},
        {"text beyond the cap", big, 0, 0, kMaxTextBytes + 1, std::u16string(kMaxTextBytes, u'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle box = windows.addTopLevel("RICHCNTL", c.text);
        if (c.message != 0) windows.setAnswer(box, c.message, c.answer);
        windows.clearMessages();
        EXPECT_EQ(bridge.ReadWindowText(box), c.want);
        ASSERT_EQ(windows.messages().size(), 2u);
        EXPECT_EQ(windows.messages()[1].number, kWmGetText);
        EXPECT_EQ(windows.messages()[1].wParam, c.wantWParam);
    }
}

TEST_F(BridgeTest, WriteSendsCodePageTextAndUnmappableCharactersBecomeQuestionMarks) {
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "old");
    bridge.WriteWindowText(box, u"caf\u00E9 \u03A9 \u20AC");
    const std::vector<SentMessage> want = {{box, kWmSetText, 0, 0, "caf\xE9 ? \x80", 1}};
    EXPECT_EQ(windows.messages(), want);
    EXPECT_EQ(bridge.ReadWindowText(box), u"caf\u00E9 ? \u20AC");

    bridge.WriteWindowText(box, u"");
    EXPECT_EQ(windows.text(box), "");
}

TEST_F(BridgeTest, ClickIsButtonDownThenUp) {
    const WindowHandle button = windows.addTopLevel("_AOL_Icon");
    int commands = 0;
    windows.setCommand(button, [&] { ++commands; });
    bridge.ClickWindow(button);
    const std::vector<SentMessage> want = {
        {button, kWmLButtonDown, 0, 0, "", 0},
        {button, kWmLButtonUp, 0, 0, "", 0},
    };
    EXPECT_EQ(windows.messages(), want);
    EXPECT_EQ(commands, 1);
}

// A write for a hook report: only into the box last read, while it still
// holds what was read, and only while the client waits (the fake clock
// stands at 0).
TEST_F(BridgeTest, GuardedWriteActsOnlyOnTheBoxAsLastSeenWhileTheClientWaits) {
    const struct {
        const char* name;
        double deadline;
        bool otherWindow;      // written to another box than the one read
        const char* changeTo;  // the box's text changes after the read (null: it does not)
        bool writes;
        std::uint32_t withinMs;  // the write's bound
    } cases[] = {
        {"as read, in time", 1.5, false, nullptr, true, 1500},
        {"another box", 1.5, true, nullptr, false, 0},
        {"the box changed", 1.5, false, "typed on", false, 0},
        {"the box changed and back", 1.5, false, "typed", true, 1500},
        {"the client stopped waiting", 0.0, false, nullptr, false, 0},
        {"less than a millisecond left", 0.0009, false, nullptr, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle box = windows.addTopLevel("RICHCNTL", "typed");
        const WindowHandle other = windows.addTopLevel("RICHCNTL", "typed");
        ReportGuard guard{c.deadline, 0, {}};
        EXPECT_EQ(bridge.ReadBox(box, guard), u"typed");
        if (c.changeTo != nullptr) windows.setText(box, c.changeTo);
        windows.clearMessages();

        const WindowHandle target = c.otherWindow ? other : box;
        EXPECT_EQ(bridge.WriteWindowText(target, u"faded", guard), c.writes);

        std::vector<SentMessage> writes;
        for (const auto& m : windows.messages()) {
            if (m.number == kWmSetText) writes.push_back(m);
        }
        if (c.writes) {
            EXPECT_EQ(writes,
                      (std::vector<SentMessage>{{box, kWmSetText, 0, 0, "faded", 1, c.withinMs}}));
            EXPECT_EQ(guard.bytes, "faded");
        } else {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(windows.text(target), c.changeTo != nullptr ? c.changeTo : "typed");
        }
    }
}

TEST_F(BridgeTest, AGuardedWriteRemembersTheBytesTheBoxHolds) {
    // Characters the code page lacks arrive as '?': the next write compares
    // with what the box holds, not with what was meant.
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "typed");
    ReportGuard guard{1.0, 0, {}};
    ASSERT_TRUE(bridge.ReadBox(box, guard));
    EXPECT_TRUE(bridge.WriteWindowText(box, u"\u03A9 at the end", guard));
    EXPECT_EQ(guard.bytes, "? at the end");
    EXPECT_TRUE(bridge.WriteWindowText(box, u"next", guard));
    EXPECT_EQ(windows.text(box), "next");
}

TEST_F(BridgeTest, ABoxLongerThanTheReadLimitIsNotReadForAWrite) {
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "short");
    windows.setAnswer(box, kWmGetTextLength, kMaxTextBytes + 1);
    ReportGuard guard{1.0, 0, {}};
    EXPECT_EQ(bridge.ReadBox(box, guard), std::nullopt);
    EXPECT_FALSE(bridge.WriteWindowText(box, u"", guard));
    EXPECT_EQ(windows.text(box), "short");
}

TEST(StripSpaces, RemovesOnlySpaces) {
    const struct {
        std::u16string in, want;
    } cases[] = {
        {u" a b ", u"ab"}, {u"   ", u""},    {u"\t", u"\t"},
        {u"", u""},        {u"abc", u"abc"}, {u"\u00A0x\u3000", u"\u00A0x\u3000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
        EXPECT_EQ(StripSpaces(c.in), c.want);
    }
}

TEST_F(BridgeTest, PauseHandlesEventsAsTheyComeAndEndsAfterTheTime) {
    clock.set(86399.9);  // the wait does not care about the time of day
    std::vector<double> handled;
    for (double at : {0.0, 0.05, 0.1, 0.3}) {
        events.postAt(86399.9 + at, [&, at] { handled.push_back(at); });
    }
    bridge.Pause(0.2);
    EXPECT_EQ(handled, (std::vector<double>{0.0, 0.05, 0.1}));
    EXPECT_GE(clock.now() - 86399.9, 0.2);
    EXPECT_LT(clock.now() - 86399.9, 0.3);
    // It waited for the events instead of polling for them.
    EXPECT_LE(events.passes(), 4);

    // A wait of zero handles nothing.
    const int passes = events.passes();
    bridge.Pause(0);
    EXPECT_EQ(events.passes(), passes);
}

TEST_F(BridgeTest, PauseRunsNestedHandlersThatPauseThemselves) {
    std::vector<std::string> order;
    events.postAt(0.05, [&] {
        order.push_back("inner start");
        bridge.Pause(0.2);
        order.push_back("inner end");
    });
    events.postAt(0.1, [&] { order.push_back("tick"); });
    bridge.Pause(0.2);
    order.push_back("outer end");
    EXPECT_EQ(order, (std::vector<std::string>{"inner start", "tick", "inner end", "outer end"}));
    EXPECT_GE(clock.now(), 0.25);
}

class SendImTest : public DiscoveryTest {};

TEST_F(SendImTest, FirstKindWritesPausesAndPressesTheNinthButton) {
    const auto im = client.openInstantMessage("Instant Message From: Bob", 10);
    bool typedDuringPause = false;
    events.postAt(0.1, [&] { typedDuringPause = windows.text(im.input) == "hi"; });
    windows.clearMessages();

    EXPECT_TRUE(bridge.SendIm1(u"hi"));

    EXPECT_EQ(client.sent(im.window), (std::vector<std::string>{"hi"}));
    EXPECT_TRUE(typedDuringPause);
    EXPECT_GE(clock.now(), kImSendPause);
    const auto& m = windows.messages();
    ASSERT_EQ(m.size(), 5u);  // caption query and request, write, down, up
    EXPECT_EQ(m[0], (SentMessage{im.window, kWmGetTextLength, 0, 0, "", 25}));
    EXPECT_EQ(m[1].window, im.window);
    EXPECT_EQ(m[1].number, kWmGetText);
    EXPECT_EQ(m[2], (SentMessage{im.input, kWmSetText, 0, 0, "hi", 1}));
    EXPECT_EQ(m[3], (SentMessage{im.send, kWmLButtonDown, 0, 0, "", 0}));
    EXPECT_EQ(m[4], (SentMessage{im.send, kWmLButtonUp, 0, 0, "", 0}));
}

TEST_F(SendImTest, SecondKindWritesTheFirstBoxAndPressesWithoutPause) {
    const auto im = client.openSendInstantMessage("Ins: Bob", 9);
    windows.clearMessages();

    EXPECT_TRUE(bridge.SendIm2(u"hi"));

    EXPECT_EQ(client.sent(im.window), (std::vector<std::string>{"hi"}));
    EXPECT_EQ(clock.now(), 0.0);
    EXPECT_EQ(events.passes(), 0);
    const auto& m = windows.messages();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[2], (SentMessage{im.input, kWmSetText, 0, 0, "hi", 1}));
    EXPECT_EQ(m[3], (SentMessage{im.send, kWmLButtonDown, 0, 0, "", 0}));
    EXPECT_EQ(m[4], (SentMessage{im.send, kWmLButtonUp, 0, 0, "", 0}));
}

TEST_F(SendImTest, AFailedCaptionTestWritesAndPressesNothing) {
    const struct {
        const char* name;
        bool first;           // SendIm1, else SendIm2
        const char* caption;  // of the frontmost document window (twelve icons)
    } cases[] = {
        {"first kind, no \"Instant Message\"", true, "Ins: Bob"},
        {"first kind, wrong case", true, "instant message from bob"},
        {"second kind, no \"Ins\"", false, "Welcome"},
        {"second kind, wrong case", false, "ins: bob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto im = client.openInstantMessage(c.caption, 12);
        windows.setText(im.input, "draft");
        windows.clearMessages();

        EXPECT_FALSE(c.first ? bridge.SendIm1(u"hi") : bridge.SendIm2(u"hi"));

        const auto& m = windows.messages();
        ASSERT_EQ(m.size(), 2u);  // the caption is read, nothing else
        EXPECT_EQ(m[0].number, kWmGetTextLength);
        EXPECT_EQ(m[1].number, kWmGetText);
        EXPECT_EQ(windows.text(im.input), "draft");
        for (WindowHandle icon : im.icons) EXPECT_EQ(windows.clicks(icon), 0);
        EXPECT_EQ(clock.now(), 0.0);
        client.close(im.window);
    }
}

// A guarded send presses Send only while the box holds what it held right
// after the write: a box that gives the text back in its own form (here it
// lower-cases it) still gets its press, one the user changed after the write
// does not.
TEST_F(SendImTest, AGuardedSendComparesWithTheBoxAsItHeldTheWrite) {
    const struct {
        const char* name;
        bool first;              // SendIm1 (pauses), else SendIm2
        bool normalises;         // the box lower-cases what is written
        const char* typedAfter;  // the user's text in the box during the pause (null: none)
        bool presses;
    } cases[] = {
        {"first kind, box keeps the text", true, false, nullptr, true},
        {"first kind, box normalises", true, true, nullptr, true},
        {"second kind, box normalises", false, true, nullptr, true},
        {"first kind, user types after the write", true, false, "mine", false},
        {"first kind, box normalises, user types after", true, true, "mine", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto im = c.first ? client.openInstantMessage("Instant Message From: Bob", 10)
                                : client.openSendInstantMessage("Ins: Bob", 9);
        windows.setText(im.input, "Typed");
        if (c.normalises) {
            windows.setReaction(im.input, kWmSetText, [&, box = im.input] {
                std::string text = windows.text(box);
                for (char& ch : text) ch = static_cast<char>(std::tolower(ch));
                windows.setText(box, text);
            });
        }
        if (c.typedAfter != nullptr) {
            events.postAt(clock.now() + kImSendPause / 2,
                          [&, box = im.input] { windows.setText(box, c.typedAfter); });
        }
        ReportGuard guard{clock.now() + 10.0, 0, {}};
        ASSERT_TRUE(bridge.ReadBox(im.input, guard));

        const bool pressed =
            c.first ? bridge.SendIm1(u"Faded", &guard) : bridge.SendIm2(u"Faded", &guard);

        EXPECT_EQ(pressed, c.presses);
        EXPECT_EQ(windows.clicks(im.send), c.presses ? 1 : 0);
        EXPECT_EQ(guard.bytes, c.normalises ? "faded" : "Faded");
        client.close(im.window);
    }
}

TEST_F(SendImTest, WithoutTheClientNothingIsSent) {
    client.quit();
    EXPECT_FALSE(bridge.SendIm1(u"hi"));
    EXPECT_FALSE(bridge.SendIm2(u"hi"));
}

}  // namespace
}  // namespace tintwell::chatclient
