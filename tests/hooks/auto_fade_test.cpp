// Tests of the auto-fade hooks through the fake window system: whole Enters in chat rooms and
// Instant Messages, the timer and the switches.
#include "hooks/auto_fade.h"

#include <gtest/gtest.h>

#include <cstdint>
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

using platform::kEnterKey;
using platform::kWmSetText;
using platform::WindowHandle;
using platform::fake::FakeChatClient;
using platform::fake::FakeSubclassHook;
using platform::fake::HookAssignment;
using platform::fake::HookReport;

constexpr std::int32_t kWmKeyDown = 0x0100;
constexpr std::int32_t kWmKeyUp = 0x0101;
constexpr std::int32_t kWmChar = 0x0102;
constexpr std::int32_t kEnterLParam = 0x001C0001;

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

    // One message of box reported by every hook attached to it; each handler
    // must leave the seven arguments as they came. Returns the reports.
    int report(WindowHandle box, std::int32_t msg, std::int32_t wp = kEnterKey) {
        int reports = 0;
        for (FakeSubclassHook* hook : {&subClass1, &subClass2, &subClass3}) {
            const HookReport sent{static_cast<std::int32_t>(box), msg, wp, kEnterLParam, 0, 0, 1};
            if (const auto after = hook->deliver(sent)) {
                ++reports;
                EXPECT_EQ(*after, sent);
            }
        }
        return reports;
    }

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
    EXPECT_EQ(setTextsTo(room.input), 4);  // the nested event wrote first, then the outer one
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

TEST_F(AutoFadeTest, ALineTakenOutOfAnImBoxAndNotSentGoesBack) {
    // A new window of the client comes to the front just as the box is
    // emptied, so the send's caption test fails.
    usePalette(2);
    for (bool firstKind : {true, false}) {
        SCOPED_TRACE(firstKind ? "first kind" : "second kind");
        const auto im = firstKind ? client.openInstantMessage("Instant Message From: Bob", 12)
                                  : client.openSendInstantMessage("Ins: Bob", 12);
        hookOn();
        windows.setText(im.input, "do not lose me");
        WindowHandle popup = 0;
        windows.setReaction(im.input, kWmSetText, [&] {
            if (popup == 0 && windows.text(im.input).empty()) {
                popup = client.openDocument("Buddy List", 12);
            }
        });

        pressEnter(im.input);

        ASSERT_NE(popup, 0u);
        EXPECT_EQ(windows.text(im.input), "do not lose me");
        EXPECT_TRUE(client.sent(im.window).empty());
        for (WindowHandle icon : windows.childrenOf(popup)) EXPECT_EQ(windows.clicks(icon), 0);
        for (WindowHandle icon : im.icons) EXPECT_EQ(windows.clicks(icon), 0);
        client.close(popup);
        client.close(im.window);
        autoFade.Label1_Click();
    }
}

TEST_F(AutoFadeTest, WithoutAChatRoomNothingIsWritten) {
    client.openDocument("Welcome", 3);
    std::int32_t wnd = 0, msg = kWmKeyDown, wp = kEnterKey, lp = 0, retval = 0, nodef = 0,
                 process = 1;
    autoFade.SubClass1_WndMessageX(wnd, msg, wp, lp, retval, nodef, process);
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

}  // namespace
}  // namespace tintwell::hooks
