// Tests of the auto-fade hooks through the fake window system: whole Enters in chat rooms and
// Instant Messages, the timer and the switches.
#include "hooks/auto_fade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fade/fade.h"
#include "platform/fake/app_exit.h"
#include "platform/fake/chat_client.h"
#include "platform/fake/clock.h"
#include "platform/fake/event_pump.h"
#include "platform/fake/subclass_hook.h"
#include "platform/fake/timer.h"
#include "platform/fake/window_ops.h"
#include "platform/std/code_page_1252.h"

namespace tintwell::hooks {
namespace {

using platform::BoxEdit;
using platform::BoxEdits;
using platform::kEnterKey;
using platform::kWmSetText;
using platform::WindowHandle;
using platform::fake::FakeChatClient;
using platform::fake::FakeSubclassHook;
using platform::fake::HookAssignment;

constexpr std::int32_t kWmKeyDown = 0x0100;
constexpr std::int32_t kWmKeyUp = 0x0101;
constexpr std::int32_t kWmChar = 0x0102;

constexpr double kForever = std::numeric_limits<double>::infinity();

const std::vector<fade::ColorRef> kPalette = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                              0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x808080};

class AutoFadeTest : public ::testing::Test {
protected:
    platform::fake::FakeWindowSystem windows;
    FakeChatClient client{windows};
    platform::stdlib::CodePage1252 codePage;
    platform::fake::FakeClock clock;
    platform::fake::FakeEventPump events{clock};
    chatclient::Bridge bridge{windows, codePage, clock, events};
    form::Form1 form;
    platform::fake::HookLog hookLog;
    FakeSubclassHook subClass1{"SubClass1", &hookLog};
    FakeSubclassHook subClass2{"SubClass2", &hookLog};
    FakeSubclassHook subClass3{"SubClass3", &hookLog};
    platform::fake::FakeTimer timer1;
    platform::fake::FakeAppExit appExit;
    AutoFade autoFade{form, bridge, events, subClass1, subClass2, subClass3, timer1, appExit};

    AutoFadeTest() {
        for (FakeSubclassHook* hook : {&subClass1, &subClass2, &subClass3}) {
            hook->connect(windows, clock);
        }
    }

    // Hooking switched on and one tick passed.
    void hookOn() {
        autoFade.Label1_Click();
        timer1.tick();
    }

    void usePalette(int count) {
        for (std::size_t k = 0; k < kPalette.size(); ++k) form.co[k].colour = kPalette[k];
        form.VScroll1.setValue(count);
    }

    // The faded line as the client receives it: the engine's markup for the
    // first count palette colours.
    std::string faded(const std::u16string& line, int count) {
        return codePage.fromUnicode(
            fade::FadeLine(std::span<const fade::ColorRef>(kPalette.data(), count), line));
    }

    // One message of box reported by every hook attached to it, whose box
    // waits until deadline and makes the answer when it may. Returns the
    // reports.
    int report(WindowHandle box, std::int32_t msg, std::int32_t wp = kEnterKey,
               double deadline = kForever) {
        int reports = 0;
        for (FakeSubclassHook* hook : {&subClass1, &subClass2, &subClass3}) {
            if (hook->deliver(box, msg, wp, deadline)) ++reports;
        }
        return reports;
    }

    // Answers made by the boxes so far, over all three hooks.
    int made() const { return subClass1.made() + subClass2.made() + subClass3.made(); }

    // The user presses Enter in a box: reported as key-down and as character.
    int pressEnter(WindowHandle box) { return report(box, kWmKeyDown) + report(box, kWmChar); }

    // Enter in a chat room: reported, then the box handles the key and the
    // client sends the box's text.
    void pressEnter(const FakeChatClient::ChatRoom& room) {
        pressEnter(room.input);
        client.pressEnter(room);
    }

    int setTextsTo(WindowHandle window) const {
        int count = 0;
        for (const auto& m : windows.messagesTo(window)) count += m.number == kWmSetText;
        return count;
    }
};

TEST_F(AutoFadeTest, EnterInAChatRoomSendsExactlyTheEnginesMarkup) {
    const std::u16string line = u"h\u00E9llo, world";
    for (int count : {2, 8}) {
        SCOPED_TRACE(count);
        usePalette(count);
        const auto room = client.openChatRoom();
        hookOn();
        windows.setText(room.input, codePage.fromUnicode(line));
        windows.clearMessages();

        pressEnter(room);

        EXPECT_EQ(client.sent(room.window), std::vector<std::string>{faded(line, count)});
        // Emptied, then the faded line; the character report finds it faded.
        std::vector<std::string> writes;
        for (const auto& m : windows.messagesTo(room.input)) {
            if (m.number == kWmSetText) writes.push_back(m.text);
        }
        EXPECT_EQ(writes, (std::vector<std::string>{"", faded(line, count)}));
        client.close(room.window);
        autoFade.Label1_Click();
    }
}

TEST_F(AutoFadeTest, EnterInBothKindsOfInstantMessagePressesTheNinthButton) {
    const std::u16string line = u"see you at 8";
    usePalette(3);
    for (bool firstKind : {true, false}) {
        SCOPED_TRACE(firstKind ? "first kind" : "second kind");
        const auto im = firstKind ? client.openInstantMessage("Instant Message From: Bob", 10)
                                  : client.openSendInstantMessage("Ins: Bob", 9);
        hookOn();
        EXPECT_EQ((firstKind ? subClass2 : subClass3).hwndParam(), im.input);
        windows.setText(im.input, codePage.fromUnicode(line));
        const double start = clock.now();

        EXPECT_EQ(pressEnter(im.input), 2);

        EXPECT_EQ(client.sent(im.window), std::vector<std::string>{faded(line, 3)});
        EXPECT_EQ(windows.clicks(im.send), 1);
        for (WindowHandle icon : im.icons) {
            if (icon != im.send) {
                EXPECT_EQ(windows.clicks(icon), 0);
            }
        }
        EXPECT_EQ(windows.text(im.input), "");
        if (firstKind) {
            EXPECT_GE(clock.now() - start, chatclient::kImSendPause);
        } else {
            EXPECT_EQ(clock.now(), start);
        }
        client.close(im.window);
        autoFade.Label1_Click();
    }
}

TEST_F(AutoFadeTest, EachSwitchTurnsOffOnlyItsOwnBoxes) {
    const struct {
        const char16_t* label5;
        const char16_t* label6;
        bool chatFaded;
        bool imFaded;
    } cases[] = {
        {u"chat auto: on", u"i.m auto: on", true, true},
        {u"chat auto: off", u"i.m auto: on", false, true},
        {u"chat auto: on", u"i.m auto: off", true, false},
        {u"chat auto: off", u"i.m auto: off", false, false},
        {u"Chat auto: off", u"i.m auto: off ", true, true},  // only the exact text is off
    };
    usePalette(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(
            std::string(c.label5, c.label5 + std::char_traits<char16_t>::length(c.label5)));
        form.Label5.caption = c.label5;
        form.Label6.caption = c.label6;
        const auto room = client.openChatRoom();
        const auto im = client.openSendInstantMessage();
        hookOn();
        windows.setText(room.input, "chat line");
        windows.setText(im.input, "im line");

        pressEnter(room);
        pressEnter(im.input);

        EXPECT_EQ(client.sent(room.window),
                  std::vector<std::string>{c.chatFaded ? faded(u"chat line", 2) : "chat line"});
        if (c.imFaded) {
            EXPECT_EQ(client.sent(im.window), std::vector<std::string>{faded(u"im line", 2)});
        } else {
            EXPECT_TRUE(client.sent(im.window).empty());
            EXPECT_EQ(windows.text(im.input), "im line");
        }
        client.close(room.window);
        client.close(im.window);
        autoFade.Label1_Click();
    }
}

TEST_F(AutoFadeTest, BlankAndAlreadyFadedLinesAreLeftAlone) {
    const struct {
        std::u16string typed;
        bool fadedLine;
    } cases[] = {
        {u"", false},
        {u"   ", false},
        {u"<Font Color=#FF0000>h", false},
        {u"<FONT COLOR=#00FF00>shout", false},
        {u"typed <fOnT cOlOr=red> by hand", false},
        {u"<font color=", false},
        {u"<font  color=#FF0000>x", true},  // not the tag text
        {u"\t", true},                      // only spaces count as blank
        {u" x ", true},
    };
    usePalette(2);
    const auto room = client.openChatRoom();
    hookOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(codePage.fromUnicode(c.typed));
        windows.setText(room.input, codePage.fromUnicode(c.typed));
        windows.clearMessages();

        pressEnter(room.input);

        EXPECT_EQ(windows.text(room.input),
                  c.fadedLine ? faded(c.typed, 2) : codePage.fromUnicode(c.typed));
        EXPECT_EQ(setTextsTo(room.input), c.fadedLine ? 2 : 0);
    }
}

TEST_F(AutoFadeTest, OnlyEnterStartsThePipelineAndNotTheBoxsOwnTextMessages) {
    const struct {
        std::int32_t msg;
        std::int32_t wp;
        bool starts;
    } cases[] = {
        {kWmKeyDown, 13, true}, {kWmChar, 13, true},     {kWmKeyUp, 13, true},
        {0x0111, 13, true},     {kWmKeyDown, 65, false}, {kWmChar, 10, false},
        {0x000D, 13, false},    {0x000C, 13, false},     {0x000E, 13, false},
    };
    usePalette(2);
    const auto room = client.openChatRoom();
    hookOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        windows.setText(room.input, "twelve chars");
        EXPECT_EQ(report(room.input, c.msg, c.wp), 1);
        EXPECT_EQ(windows.text(room.input), c.starts ? faded(u"twelve chars", 2) : "twelve chars");
    }
}

TEST_F(AutoFadeTest, ACountOfFiveUsesOnlyTheFirstFiveSwatches) {
    const std::u16string line = u"five colour fade";
    usePalette(5);
    const auto room = client.openChatRoom();
    hookOn();
    for (fade::ColorRef rest : {0x000000u, 0x123456u}) {
        SCOPED_TRACE(rest);
        for (std::size_t k = 5; k < 8; ++k) form.co[k].colour = rest;
        windows.setText(room.input, codePage.fromUnicode(line));
        const int passes = events.passes();

        report(room.input, kWmKeyDown);

        EXPECT_EQ(windows.text(room.input),
                  codePage.fromUnicode(fade::FadeLine5(kPalette[0], kPalette[1], kPalette[2],
                                                       kPalette[3], kPalette[4], line)));
        // The dealing yields once per pass: 16 characters in 4 segments.
        EXPECT_EQ(events.passes() - passes, 4);
    }
}

TEST_F(AutoFadeTest, AnEnterInsideAFadesYieldRunsWholeAndTheLineIsFadedOnce) {
    const std::u16string line = u"nested enter";
    usePalette(4);
    const auto room = client.openChatRoom();
    hookOn();
    windows.setText(room.input, codePage.fromUnicode(line));
    bool nestedRan = false;
    events.post([&] { nestedRan = report(room.input, kWmKeyDown) == 1; });

    pressEnter(room);

    EXPECT_TRUE(nestedRan);
    EXPECT_EQ(client.sent(room.window), std::vector<std::string>{faded(line, 4)});
    // The nested report's answer is made; the outer one's, the same rewrite
    // of the line it read, finds the box no longer holding that line and is
    // not made: the box is written twice, not four times.
    ASSERT_EQ(subClass1.answers().size(), 3u);  // nested, outer, the character's
    EXPECT_EQ(subClass1.answers()[1], subClass1.answers()[0]);
    EXPECT_TRUE(subClass1.answers()[2].empty());
    EXPECT_EQ(subClass1.made(), 1);
    EXPECT_EQ(setTextsTo(room.input), 2);
}

TEST_F(AutoFadeTest, ACountChangedDuringTheFadeDoesNotFadeTheLineAgain) {
    const std::u16string line = u"count changes";
    usePalette(4);
    const auto room = client.openChatRoom();
    hookOn();
    windows.setText(room.input, codePage.fromUnicode(line));
    events.post([&] { form.VScroll1.setValue(6); });

    pressEnter(room);

    EXPECT_EQ(client.sent(room.window), std::vector<std::string>{faded(line, 4)});
}

TEST_F(AutoFadeTest, AnImSendThatCannotPressAnswersNothingAndTheLineStays) {
    // A new window of the client comes to the front just after the pipeline
    // has found the box again to empty it, so the send's caption test fails.
    // The empty write was collected already; no part of a rewrite is
    // answered, so the box is never left emptied.
    usePalette(2);
    for (bool firstKind : {true, false}) {
        SCOPED_TRACE(firstKind ? "first kind" : "second kind");
        const auto im = firstKind ? client.openInstantMessage("Instant Message From: Bob", 12)
                                  : client.openSendInstantMessage("Ins: Bob", 12);
        hookOn();
        windows.setText(im.input, "do not lose me");
        windows.clearMessages();
        int captionReads = 0;
        WindowHandle popup = 0;
        windows.setReaction(im.window, platform::kWmGetText, [&] {
            if (++captionReads == 2) popup = client.openDocument("Buddy List", 12);
        });
        FakeSubclassHook& hook = firstKind ? subClass2 : subClass3;

        report(im.input, kWmKeyDown);

        ASSERT_NE(popup, 0u);
        EXPECT_TRUE(hook.answers().back().empty());
        EXPECT_EQ(windows.text(im.input), "do not lose me");
        EXPECT_EQ(setTextsTo(im.input), 0);
        EXPECT_TRUE(client.sent(im.window).empty());
        for (WindowHandle icon : windows.childrenOf(popup)) EXPECT_EQ(windows.clicks(icon), 0);
        for (WindowHandle icon : im.icons) EXPECT_EQ(windows.clicks(icon), 0);
        client.close(popup);
        client.close(im.window);
        autoFade.Label1_Click();
    }
}

TEST_F(AutoFadeTest, WithoutAChatRoomNothingIsAnswered) {
    client.openDocument("Welcome", 3);
    EXPECT_TRUE(autoFade.SubClass1_WndMessageX({kWmKeyDown, kEnterKey, kForever}).empty());
    for (const auto& m : windows.messages()) EXPECT_NE(m.number, kWmSetText);
}

TEST_F(AutoFadeTest, EveryTickRepointsAllThreeHooks) {
    const auto room = client.openChatRoom();
    const auto im = client.openInstantMessage();
    const WindowHandle imLog = windows.childrenOf(im.window)[0];
    autoFade.Label1_Click();
    EXPECT_TRUE(hookLog.empty());  // nothing is attached before the first tick

    const std::vector<HookAssignment> attached = {
        {"SubClass2", im.input}, {"SubClass1", room.input}, {"SubClass3", imLog}};
    timer1.tick();
    EXPECT_EQ(hookLog, attached);
    hookLog.clear();
    timer1.tick();  // unchanged values are assigned again
    EXPECT_EQ(hookLog, attached);

    hookLog.clear();
    client.openDocument("Welcome");
    timer1.tick();
    EXPECT_EQ(hookLog, (std::vector<HookAssignment>{
                           {"SubClass2", 0}, {"SubClass1", room.input}, {"SubClass3", 0}}));

    hookLog.clear();
    client.quit();
    timer1.tick();
    timer1.tick();
    const std::vector<HookAssignment> detached = {
        {"SubClass2", 0}, {"SubClass1", 0}, {"SubClass3", 0}};
    std::vector<HookAssignment> twice = detached;
    twice.insert(twice.end(), detached.begin(), detached.end());
    EXPECT_EQ(hookLog, twice);
}

// The caption reads of a tick wait on the client, and meanwhile the program
// handles what is sent to it: here a click on "off" (as a script or an
// assistive tool sends it). The rest of the tick must not attach again.
class AutoFadeOffDuringTickTest : public AutoFadeTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoFadeOffDuringTickTest, HookingSwitchedOffDuringATicksLookupStaysOff) {
    const auto room = client.openChatRoom();
    const auto im = client.openInstantMessage();
    hookOn();
    int reads = 0;
    windows.setReaction(im.window, platform::kWmGetText, [&] {
        if (++reads == GetParam()) autoFade.Label1_Click();
    });

    timer1.tick();

    EXPECT_EQ(form.Label1.caption, u"on");
    EXPECT_FALSE(timer1.enabled());
    for (const FakeSubclassHook* hook : {&subClass1, &subClass2, &subClass3}) {
        EXPECT_EQ(hook->hwndParam(), 0u);
    }
    EXPECT_EQ(pressEnter(room.input) + pressEnter(im.input), 0);
}

// The caption read of FindImInput1 (before any hook is assigned) and of
// FindImInput2 (after two are).
INSTANTIATE_TEST_SUITE_P(CaptionReads, AutoFadeOffDuringTickTest, ::testing::Values(1, 2));

TEST_F(AutoFadeTest, Label1SwitchesHookingOnAndOff) {
    const auto room = client.openChatRoom();
    windows.setText(room.input, "hi");
    EXPECT_EQ(form.Label1.caption, u"on");
    EXPECT_FALSE(timer1.enabled());
    EXPECT_EQ(timer1.interval(), kPollInterval);
    EXPECT_FALSE(timer1.tick());
    EXPECT_EQ(pressEnter(room.input), 0);  // not reported while off

    autoFade.Label1_Click();
    EXPECT_EQ(form.Label1.caption, u"off");
    EXPECT_TRUE(timer1.enabled());
    EXPECT_EQ(pressEnter(room.input), 0);  // not yet: no tick has passed
    EXPECT_TRUE(timer1.tick());
    EXPECT_EQ(pressEnter(room.input), 2);

    hookLog.clear();
    autoFade.Label1_Click();
    EXPECT_EQ(form.Label1.caption, u"on");
    EXPECT_FALSE(timer1.enabled());
    EXPECT_EQ(hookLog,
              (std::vector<HookAssignment>{{"SubClass1", 0}, {"SubClass2", 0}, {"SubClass3", 0}}));
    EXPECT_EQ(timer1.enabledChanges(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(timer1.tick());
}

TEST_F(AutoFadeTest, Label3ReleasesTheHooksInOrderThenEndsTheProgram) {
    client.openChatRoom();
    hookOn();
    hookLog.clear();
    std::vector<HookAssignment> atExit;
    appExit.setOnExit([&] { atExit = hookLog; });

    autoFade.Label3_Click();

    EXPECT_EQ(appExit.calls(), 1);
    EXPECT_EQ(atExit,
              (std::vector<HookAssignment>{{"SubClass1", 0}, {"SubClass2", 0}, {"SubClass3", 0}}));
    EXPECT_EQ(hookLog, atExit);
}

// The three kinds of box the hooks serve, opened in front.
enum class Box { kChat, kIm1, kIm2 };

const char* BoxName(Box box) {
    switch (box) {
        case Box::kChat:
            return "chat room";
        case Box::kIm1:
            return "Instant Message, first kind";
        case Box::kIm2:
            return "Instant Message, second kind";
    }
    return "?";
}

class AutoFadeReportTest : public AutoFadeTest {
protected:
    struct Opened {
        WindowHandle window = 0;
        WindowHandle input = 0;
        std::vector<WindowHandle> icons;
    };

    Opened open(Box box, const std::string& who = "Bob") {
        switch (box) {
            case Box::kChat: {
                const auto room = client.openChatRoom();
                return {room.window, room.input, {}};
            }
            case Box::kIm1: {
                const auto im = client.openInstantMessage("Instant Message From: " + who, 10);
                return {im.window, im.input, im.icons};
            }
            case Box::kIm2: {
                const auto im = client.openSendInstantMessage("Ins: " + who, 9);
                return {im.window, im.input, im.icons};
            }
        }
        return {};
    }

    // Enter in the box: its key-down reported with the client waiting until
    // deadline; in a chat room the box then handles the key and sends.
    void enter(const Opened& at, double deadline) {
        report(at.input, kWmKeyDown, kEnterKey, deadline);
        if (windows.parentOf(at.input) == at.window && at.icons.empty()) {
            client.pressEnter({at.window, 0, at.input});
        }
    }

    // The hook that watches this kind of box.
    FakeSubclassHook& hookOf(Box box) {
        return box == Box::kChat ? subClass1 : box == Box::kIm1 ? subClass2 : subClass3;
    }

    int clicksIn(const Opened& at) const {
        int count = 0;
        for (WindowHandle icon : at.icons) count += windows.clicks(icon);
        return count;
    }
};

// Tintwell is kept busy inside the pipeline (its events run during the fade,
// or during the first kind's pause before Send) while the client stops
// waiting for the report and the user types on, or while the box changes.
// Nothing is written, whenever the wait ends: the box keeps what it held.
TEST_F(AutoFadeReportTest, APipelineThatOutlivesTheClientsWaitWritesNothing) {
    const std::string typed = "the line as typed";
    const struct {
        const char* name;
        Box box;
        bool duringPause;   // else during the fade
        bool waitEnds;      // the client stops waiting (a chat room then sends the line)
        bool typeOn;        // the box gets new text
        const char* after;  // the box at the end
    } cases[] = {
        {"chat, wait ends, user types on", Box::kChat, false, true, true, "typed on"},
        {"chat, wait ends", Box::kChat, false, true, false, ""},
        {"chat, box changes", Box::kChat, false, false, true, "typed on"},
        {"im1, wait ends in the fade", Box::kIm1, false, true, true, "typed on"},
        {"im2, wait ends in the fade", Box::kIm2, false, true, true, "typed on"},
        {"im2, box changes in the fade", Box::kIm2, false, false, true, "typed on"},
        {"im1, wait ends in the pause", Box::kIm1, true, true, false, "the line as typed"},
        {"im1, box changes in the pause", Box::kIm1, true, false, true, "typed on"},
        {"im1, wait ends in the pause, user types on", Box::kIm1, true, true, true, "typed on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usePalette(c.duringPause ? 2 : 4);  // four colours let events run during the fade
        const Opened at = open(c.box);
        hookOn();
        windows.setText(at.input, typed);
        windows.clearMessages();
        const int madeBefore = made();
        const double deadline = clock.now() + 2.0;
        bool ran = false;
        events.postAt(clock.now() + (c.duringPause ? 0.1 : 0.0), [&] {
            ran = true;
            if (c.waitEnds) {
                clock.set(deadline + 0.5);
                if (c.box == Box::kChat) client.pressEnter({at.window, 0, at.input});
            }
            if (c.typeOn) windows.setText(at.input, "typed on");
        });

        report(at.input, kWmKeyDown, kEnterKey, deadline);

        EXPECT_TRUE(ran);
        EXPECT_EQ(windows.text(at.input), c.after);
        EXPECT_EQ(made(), madeBefore);
        EXPECT_EQ(setTextsTo(at.input), 0);
        EXPECT_EQ(clicksIn(at), 0);
        EXPECT_EQ(client.sent(at.window),
                  (c.box == Box::kChat && c.waitEnds ? std::vector<std::string>{typed}
                                                     : std::vector<std::string>{}));

        // The next line is faded as ever.
        usePalette(2);
        windows.setText(at.input, "next line");
        enter(at, kForever);
        EXPECT_EQ(client.sent(at.window).back(), faded(u"next line", 2));
        client.close(at.window);
        autoFade.Label1_Click();
    }
}

// The answer is the specified rewrite, in its order: the box emptied, the
// line written (into the box the pipeline read), and for an Instant Message
// the Send button of that box's window pressed.
TEST_F(AutoFadeReportTest, TheAnswerIsTheWholeRewriteInItsOrder) {
    usePalette(2);
    for (Box box : {Box::kChat, Box::kIm1, Box::kIm2}) {
        SCOPED_TRACE(BoxName(box));
        const Opened at = open(box);
        hookOn();
        windows.setText(at.input, "in order");

        enter(at, clock.now() + 2.0);

        const std::string line = faded(u"in order", 2);
        BoxEdits wanted = {{BoxEdit::Kind::kSetText, at.input, ""},
                           {BoxEdit::Kind::kSetText, at.input, line}};
        if (box != Box::kChat) wanted.push_back({BoxEdit::Kind::kPress, at.icons[8], ""});
        ASSERT_EQ(hookOf(box).answers().size(), 1u);
        EXPECT_EQ(hookOf(box).answers()[0], wanted);
        EXPECT_EQ(client.sent(at.window), std::vector<std::string>{line});
        client.close(at.window);
        autoFade.Label1_Click();
    }
}

// A report answered after the box stopped waiting changes nothing; one whose
// pipeline passes the end of the wait (the first kind's pause) answers
// nothing, though its write was collected before.
TEST_F(AutoFadeReportTest, OnlyAnAnswerInTimeIsMade) {
    usePalette(2);
    for (Box box : {Box::kChat, Box::kIm1, Box::kIm2}) {
        for (double left :
             {-1.0, 0.0, chatclient::kImSendPause / 2, chatclient::kImSendPause * 2}) {
            SCOPED_TRACE(std::string(BoxName(box)) + ", seconds left " + std::to_string(left));
            const double pause = box == Box::kIm1 ? chatclient::kImSendPause : 0.0;
            const bool rewrites = left > pause;
            const Opened at = open(box);
            hookOn();
            windows.setText(at.input, "in time?");
            windows.clearMessages();

            enter(at, clock.now() + left);

            EXPECT_EQ(setTextsTo(at.input), rewrites ? 2 : 0);
            EXPECT_EQ(clicksIn(at), rewrites && box != Box::kChat ? 1 : 0);
            if (rewrites) {
                EXPECT_EQ(client.sent(at.window), std::vector<std::string>{faded(u"in time?", 2)});
            } else {
                // The client sends the line as typed: a chat room on Enter, an
                // Instant Message when the user presses Send.
                EXPECT_EQ(box == Box::kChat ? client.sent(at.window).at(0) : windows.text(at.input),
                          "in time?");
            }
            client.close(at.window);
            autoFade.Label1_Click();
        }
    }
}

TEST_F(AutoFadeReportTest, AnotherImInFrontDuringThePauseGetsNothingAndTheLineStays) {
    usePalette(2);
    const Opened bob = open(Box::kIm1, "Bob");
    hookOn();
    windows.setText(bob.input, "for Bob only");
    Opened eve;
    events.postAt(0.1, [&] {
        eve = open(Box::kIm1, "Eve");
        windows.setText(eve.input, "Eve's draft");
    });

    report(bob.input, kWmKeyDown, kEnterKey, clock.now() + 2.0);

    ASSERT_NE(eve.window, 0u);
    EXPECT_TRUE(subClass2.answers().back().empty());
    EXPECT_EQ(clicksIn(bob) + clicksIn(eve), 0);
    EXPECT_EQ(windows.text(bob.input), "for Bob only");
    EXPECT_EQ(windows.text(eve.input), "Eve's draft");
    EXPECT_TRUE(client.sent(bob.window).empty());
    EXPECT_TRUE(client.sent(eve.window).empty());
}

TEST_F(AutoFadeReportTest, ABoxLongerThanTheReadLimitIsLeftAlone) {
    usePalette(2);
    for (Box box : {Box::kChat, Box::kIm1, Box::kIm2}) {
        for (std::int32_t length :
             {chatclient::kMaxTextBytes + 1, 0x7FFFFFFF, chatclient::kMaxTextBytes}) {
            SCOPED_TRACE(std::string(BoxName(box)) + ", length " + std::to_string(length));
            const bool tooLong = length > chatclient::kMaxTextBytes;
            const Opened at = open(box);
            hookOn();
            windows.setText(at.input, "the box says it is longer");
            windows.setAnswer(at.input, platform::kWmGetTextLength, length);
            windows.clearMessages();

            enter(at, kForever);

            EXPECT_EQ(setTextsTo(at.input), tooLong ? 0 : 2);
            EXPECT_EQ(clicksIn(at), tooLong || box == Box::kChat ? 0 : 1);
            if (tooLong) {
                EXPECT_TRUE(hookOf(box).answers().front().empty());
                // As typed: sent by a chat room's Enter, left in an Instant Message's box.
                EXPECT_EQ(box == Box::kChat ? client.sent(at.window).at(0) : windows.text(at.input),
                          "the box says it is longer");
            } else {
                EXPECT_EQ(client.sent(at.window).back(), faded(u"the box says it is longer", 2));
            }
            client.close(at.window);
            autoFade.Label1_Click();
        }
    }
}

// A line whose faded form is more than an answer carries goes out as typed:
// the rewrite is answered whole, and the box makes none of it.
TEST_F(AutoFadeReportTest, ALineTooLongToAnswerFadedGoesAsTyped) {
    usePalette(2);
    const Opened at = open(Box::kChat);
    hookOn();
    // 20 bytes of markup a character: about 1.2 MB faded.
    const std::string typed(platform::kMostAnswerBytes / 20, 'x');
    windows.setText(at.input, typed);

    enter(at, kForever);

    EXPECT_EQ(subClass1.answers().front().size(), 2u);
    EXPECT_EQ(subClass1.made(), 0);
    EXPECT_EQ(client.sent(at.window), std::vector<std::string>{typed});
}

}  // namespace
}  // namespace tintwell::hooks
