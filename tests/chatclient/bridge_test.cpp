// Tests of the chat-client bridge against the fake window system: discovery, text operations and
// the Instant Message sends.
#include "chatclient/bridge.h"

#include <gtest/gtest.h>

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

TEST_F(BridgeTest, ReadOfNoWindowIsEmpty) {
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "keep");
    EXPECT_EQ(bridge.ReadWindowText(0), u"");
    windows.close(box);
    EXPECT_EQ(bridge.ReadWindowText(box), u"");  // a window that has gone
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

using platform::BoxEdit;
using platform::BoxEdits;

// Writes and presses for a hook report are collected for the box to make,
// never sent: no message but the box's read reaches the client.
TEST_F(BridgeTest, AWriteIsCollectedInTheCodePageAndNothingIsSent) {
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "typed");
    const WindowHandle button = windows.addTopLevel("_AOL_Icon");
    ReportGuard guard{1.0};
    ASSERT_EQ(bridge.ReadBox(box, guard), u"typed");
    windows.clearMessages();

    EXPECT_TRUE(bridge.WriteWindowText(box, u"caf\u00E9 \u03A9 \u20AC", guard));
    EXPECT_TRUE(bridge.WriteWindowText(box, u"", guard));
    EXPECT_TRUE(bridge.WriteWindowText(box, std::u16string(u"ab\0cd", 5), guard));
    EXPECT_TRUE(bridge.ClickWindow(button, guard));

    const BoxEdits wanted = {{BoxEdit::Kind::kSetText, box, "caf\xE9 ? \x80"},
                             {BoxEdit::Kind::kSetText, box, ""},
                             {BoxEdit::Kind::kSetText, box, "ab"},
                             {BoxEdit::Kind::kPress, button, ""}};
    EXPECT_EQ(guard.edits, wanted);
    EXPECT_TRUE(windows.messages().empty());
    EXPECT_EQ(windows.text(box), "typed");
    EXPECT_EQ(windows.clicks(button), 0);
}

// A write only into the box read, and a press only after a box was read;
// neither once the box has stopped waiting (the fake clock stands at 0).
TEST_F(BridgeTest, AWriteOrPressIsCollectedOnlyForTheBoxReadWhileItWaits) {
    const struct {
        const char* name;
        double deadline;
        bool read;         // the box was read first
        bool otherWindow;  // written to another box than the one read
        bool collects;
    } cases[] = {
        {"the box read, in time", 1.5, true, false, true},
        {"a millisecond left", 0.001, true, false, true},
        {"another box", 1.5, true, true, false},
        {"no box read", 1.5, false, false, false},
        {"the box stopped waiting", 0.0, true, false, false},
        {"the box stopped waiting long ago", -3.0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle box = windows.addTopLevel("RICHCNTL", "typed");
        const WindowHandle other = windows.addTopLevel("RICHCNTL", "typed");
        const WindowHandle button = windows.addTopLevel("_AOL_Icon");
        ReportGuard guard{c.deadline};
        if (c.read) {
            EXPECT_EQ(bridge.ReadBox(box, guard), u"typed");
        }

        EXPECT_EQ(bridge.WriteWindowText(c.otherWindow ? other : box, u"faded", guard), c.collects);
        EXPECT_EQ(bridge.ClickWindow(button, guard), c.read && c.deadline > 0);
        EXPECT_EQ(guard.edits.size(), (c.collects ? 1u : 0u) + (c.read && c.deadline > 0));
        EXPECT_EQ(bridge.WriteWindowText(0, u"faded", guard), false);
        EXPECT_EQ(bridge.ClickWindow(0, guard), false);
    }
}

TEST_F(BridgeTest, ABoxLongerThanTheReadLimitIsNotReadForAWrite) {
    const WindowHandle box = windows.addTopLevel("RICHCNTL", "short");
    windows.setAnswer(box, kWmGetTextLength, kMaxTextBytes + 1);
    ReportGuard guard{1.0};
    EXPECT_EQ(bridge.ReadBox(box, guard), std::nullopt);
    EXPECT_FALSE(bridge.WriteWindowText(box, u"", guard));
    EXPECT_TRUE(guard.edits.empty());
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

class SendImTest : public DiscoveryTest {
protected:
    // A guard for a report of box, read as the pipeline reads it, the box waiting ten seconds.
    ReportGuard guardFor(WindowHandle box) {
        ReportGuard guard{clock.now() + 10.0};
        EXPECT_TRUE(bridge.ReadBox(box, guard));
        windows.clearMessages();
        return guard;
    }
};

TEST_F(SendImTest, FirstKindWritesPausesAndPressesTheNinthButton) {
    const auto im = client.openInstantMessage("Instant Message From: Bob", 10);
    ReportGuard guard = guardFor(im.input);
    std::size_t collectedDuringPause = 0;
    events.postAt(0.1, [&] { collectedDuringPause = guard.edits.size(); });

    EXPECT_TRUE(bridge.SendIm1(u"hi", guard));

    const BoxEdits wanted = {{BoxEdit::Kind::kSetText, im.input, "hi"},
                             {BoxEdit::Kind::kPress, im.send, ""}};
    EXPECT_EQ(guard.edits, wanted);
    EXPECT_EQ(collectedDuringPause, 1u);  // written, not yet pressed
    EXPECT_GE(clock.now(), kImSendPause);
    // Only the caption is read (twice: before the write and after the pause).
    const auto& m = windows.messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], (SentMessage{im.window, kWmGetTextLength, 0, 0, "", 25}));
    EXPECT_EQ(m[1].number, kWmGetText);
    EXPECT_TRUE(client.sent(im.window).empty());
}

TEST_F(SendImTest, SecondKindWritesTheFirstBoxAndPressesWithoutPause) {
    const auto im = client.openSendInstantMessage("Ins: Bob", 9);
    ReportGuard guard = guardFor(im.input);

    EXPECT_TRUE(bridge.SendIm2(u"hi", guard));

    const BoxEdits wanted = {{BoxEdit::Kind::kSetText, im.input, "hi"},
                             {BoxEdit::Kind::kPress, im.send, ""}};
    EXPECT_EQ(guard.edits, wanted);
    EXPECT_EQ(clock.now(), 0.0);
    EXPECT_EQ(events.passes(), 0);
    EXPECT_EQ(windows.messages().size(), 2u);  // the caption's read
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
        ReportGuard guard = guardFor(im.input);

        EXPECT_FALSE(c.first ? bridge.SendIm1(u"hi", guard) : bridge.SendIm2(u"hi", guard));

        EXPECT_TRUE(guard.edits.empty());
        EXPECT_EQ(windows.messages().size(), 2u);  // the caption is read, nothing else
        EXPECT_EQ(clock.now(), 0.0);
        client.close(im.window);
    }
}

// The line goes only into the box the pipeline read, and Send is pressed
// only in the window written to, while it is still in front.
TEST_F(SendImTest, ASendWritesOnlyTheBoxReadAndPressesOnlyInItsWindow) {
    const auto bob = client.openInstantMessage("Instant Message From: Bob", 10);
    {
        SCOPED_TRACE("the box read is another one");
        const auto room = client.openChatRoom();
        client.bringToFront(bob.window);
        ReportGuard guard = guardFor(room.input);
        EXPECT_FALSE(bridge.SendIm1(u"hi", guard));
        EXPECT_TRUE(guard.edits.empty());
        client.close(room.window);
    }
    {
        SCOPED_TRACE("another window in front after the pause");
        ReportGuard guard = guardFor(bob.input);
        WindowHandle eve = 0;
        events.postAt(clock.now() + kImSendPause / 2,
                      [&] { eve = client.openInstantMessage("Instant Message From: Eve").window; });
        EXPECT_FALSE(bridge.SendIm1(u"hi", guard));
        ASSERT_NE(eve, 0u);
        EXPECT_EQ(guard.edits, (BoxEdits{{BoxEdit::Kind::kSetText, bob.input, "hi"}}));
    }
    {
        SCOPED_TRACE("the box stopped waiting during the pause");
        client.bringToFront(bob.window);
        ReportGuard guard = guardFor(bob.input);
        guard.deadline = clock.now() + kImSendPause / 2;
        EXPECT_FALSE(bridge.SendIm1(u"hi", guard));
        EXPECT_EQ(guard.edits.size(), 1u);
    }
}

TEST_F(SendImTest, WithoutTheClientNothingIsSent) {
    client.quit();
    ReportGuard guard{1.0};
    EXPECT_FALSE(bridge.SendIm1(u"hi", guard));
    EXPECT_FALSE(bridge.SendIm2(u"hi", guard));
    EXPECT_TRUE(guard.edits.empty());
}

}  // namespace
}  // namespace tintwell::chatclient
