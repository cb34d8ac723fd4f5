// Tests of the program object: start-up, the lifecycle and every element's handler, through the
// fakes.
#include "app/tintwell_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fade/fade.h"
#include "form/captions.h"
#include "form/elements.h"
#include "form/keyboard.h"
#include "platform/fake/chat_client.h"
#include "tests/app/program_fakes.h"
#include "tests/palette/palette_test_data.h"

namespace tintwell::app {
namespace {

using Id = form::ControlId;

using platform::fake::FakeSettingsStore;

const FakeSettingsStore::Address kCountAddress{u"col", u"col", u"col"};

// The whole program on fakes, before start-up.
class Program : public testing::Test, protected ProgramFakes {};

TEST_F(Program, StartUpRestoresTheStoredCount) {
    const struct {
        const char16_t* stored;  // nullptr: nothing stored
        const char16_t* label3;
        int count;
        bool storedAgain;
    } cases[] = {
        {nullptr, u"2", 2, false},  // first run: the store stays empty
        {u"5", u"5", 5, true},
        {u"8", u"8", 8, true},
        {u"2", u"2", 2, false},  // no change of count, nothing written
        {u" 7 ", u"7", 7, true},
        {u"9", u"2", 2, false},  // not a count: as if nothing were stored
        {u"1", u"2", 2, false},
        {u"abc", u"2", 2, false},
        {u"5.5", u"2", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            c.stored == nullptr
                ? std::string("nothing")
                : std::string(c.stored, c.stored + std::char_traits<char16_t>::length(c.stored)));
        settings.values.clear();
        settings.writes.clear();
        frame.calls.clear();
        if (c.stored != nullptr) settings.values[kCountAddress] = c.stored;
        TintwellApp program(services());
        program.load();
        EXPECT_EQ(frame.calls, std::vector<std::string>{"pinOnTop"});
        EXPECT_EQ(program.form().Label3.caption, c.label3);
        EXPECT_EQ(program.form().VScroll1.value(), c.count);
        EXPECT_EQ(settings.writes.size(), c.storedAgain ? 1u : 0u);
        // Hooking starts off, both switches on, the palette black.
        EXPECT_EQ(program.form().Label1.caption, u"on");
        EXPECT_FALSE(timer1.enabled());
        EXPECT_EQ(program.form().Label5.caption, u"chat auto: on");
        EXPECT_EQ(program.form().Label6.caption, u"i.m auto: on");
    }
}

TEST_F(Program, TrayHideRestoreAndDrag) {
    TintwellApp program(services());
    program.load();
    program.click(Id::Label2);  // "mini."
    EXPECT_FALSE(frame.visible());
    EXPECT_TRUE(icon1.shown());
    icon1.doubleClick();
    EXPECT_TRUE(frame.visible());
    EXPECT_FALSE(icon1.shown());
    EXPECT_EQ(icon1.changes, (std::vector<bool>{true, false}));
    // The restore does not pin the window again. A press on the surface or on
    // a line moves the window; one on a label does not.
    program.mouseDownOnSurface();
    program.press(Id::Line4);
    program.press(Id::Label7);
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"pinOnTop", "hide", "show", "beginDrag", "beginDrag"}));
}

// The first hide to the tray shows one balloon, once per user: the store
// keeps that it was shown, beside the count.
TEST_F(Program, FirstHideToTheTrayShowsTheBalloonOncePerUser) {
    const FakeSettingsStore::Address shownAddress{u"col", u"col", u"balloon"};
    {
        TintwellApp program(services());
        program.load();
        program.click(Id::Label2);
        ASSERT_EQ(icon1.balloons.size(), 1u);
        EXPECT_EQ(icon1.balloons[0].title, kTrayBalloonTitle);
        EXPECT_NE(icon1.balloons[0].text.find(u"double-click its icon"), std::u16string::npos);
        EXPECT_EQ(settings.writes, (std::vector<FakeSettingsStore::Write>{{shownAddress, u"1"}}));
        icon1.doubleClick();
        program.click(Id::Label2);  // the same run
        EXPECT_EQ(icon1.balloons.size(), 1u);
    }
    icon1.doubleClick();
    TintwellApp again(services());  // a later run of the same user
    again.load();
    again.click(Id::Label2);
    EXPECT_EQ(icon1.balloons.size(), 1u);
    EXPECT_EQ(settings.writes.size(), 1u);
    EXPECT_FALSE(settings.values.contains(kCountAddress));  // the count stays unstored
}

// A balloon the system refused is not counted as shown: the next "mini." tries again.
TEST_F(Program, ARefusedBalloonIsTriedAgain) {
    TintwellApp program(services());
    program.load();
    icon1.refuseBalloons = true;
    program.click(Id::Label2);
    EXPECT_TRUE(settings.writes.empty());
    icon1.doubleClick();
    icon1.refuseBalloons = false;
    program.click(Id::Label2);
    EXPECT_EQ(icon1.balloons.size(), 1u);
    EXPECT_EQ(settings.writes.size(), 1u);
}

// Another start of Tintwell: the window comes back from the tray, as by the
// double-click, and to the front; when shown already, it only comes forward.
TEST_F(Program, AnotherStartBringsTheWindowBack) {
    TintwellApp program(services());
    program.load();
    program.click(Id::Label2);  // "mini."
    program.anotherStart();
    EXPECT_TRUE(frame.visible());
    EXPECT_FALSE(icon1.shown());
    program.anotherStart();
    EXPECT_EQ(icon1.changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"pinOnTop", "hide", "show", "bringToFront",
                                                     "show", "bringToFront"}));
}

TEST_F(Program, ExitStopsPollingWithoutReleasingTheHooks) {
    TintwellApp program(services());
    program.load();
    program.click(Id::Label1);  // hooking on
    ASSERT_TRUE(timer1.enabled());
    hookLog.clear();
    bool timerAtExit = true;
    appExit.setOnExit([&] { timerAtExit = timer1.enabled(); });
    program.click(Id::Label4);  // "exit"
    EXPECT_EQ(appExit.calls(), 1);
    EXPECT_FALSE(timerAtExit);
    EXPECT_TRUE(hookLog.empty());
}

TEST_F(Program, CountLabelReleasesTheHooksInOrderThenExits) {
    TintwellApp program(services());
    program.load();
    platform::fake::HookLog atExit;
    appExit.setOnExit([&] { atExit = hookLog; });
    program.click(Id::Label3);
    EXPECT_EQ(atExit,
              (platform::fake::HookLog{{"SubClass1", 0}, {"SubClass2", 0}, {"SubClass3", 0}}));
    EXPECT_EQ(appExit.calls(), 1);
}

TEST_F(Program, EveryClickableElementOfTheWindowHasAReaction) {
    for (const form::Element& e : form::form1Elements()) {
        SCOPED_TRACE(std::string(e.name));
        const bool box = e.kind == form::ElementKind::PictureBox;
        const bool visibleLabel = e.kind == form::ElementKind::Label && e.visible;
        EXPECT_EQ(TintwellApp::clickable(e.id), box || visibleLabel);
    }
    EXPECT_FALSE(TintwellApp::clickable(Id::Label5));
    EXPECT_FALSE(TintwellApp::clickable(static_cast<Id>(1019)));  // no co9
}

// Every clickable element of the table, clicked through the program's own
// dispatch on fresh fakes, has the effect its reaction promises: a reaction
// dropped from the dispatch, or the wrong one run, fails its row.
class ClickRow : public Program, public testing::WithParamInterface<Id> {
protected:
    struct Case {
        std::function<void(TintwellApp&)> before;  // the state the click starts from
        std::function<void(TintwellApp&, const std::optional<Notice>&)> check;
    };

    std::optional<Case> caseFor(Id id) {
        const form::Element* e = form::findElement(id);
        if (e != nullptr && e->click == form::Reaction::kSelectSwatch) {
            // The swatch selects itself and moves the colour sliders to its
            // colour (co1, selected at start, is unselected first).
            const auto k = static_cast<std::size_t>(e->binding.swatch - 1);
            return Case{[k](TintwellApp& p) {
                            p.form().co[0].selected = false;
                            p.form().co[k].colour =
                                static_cast<form::ColorRef>((k + 1) | (k + 2) << 8 | (k + 3) << 16);
                        },
                        [k](TintwellApp& p, const std::optional<Notice>&) {
                            for (std::size_t j = 0; j < p.form().co.size(); ++j)
                                EXPECT_EQ(p.form().co[j].selected, j == k) << j;
                            EXPECT_EQ(p.form().HScroll1.value(), static_cast<int>(k + 1));
                            EXPECT_EQ(p.form().HScroll2.value(), static_cast<int>(k + 2));
                            EXPECT_EQ(p.form().HScroll3.value(), static_cast<int>(k + 3));
                        }};
        }
        const auto none = [](TintwellApp&) {};
        switch (id) {
            case Id::Picture1:
                return Case{[this](TintwellApp&) { blahz.answers.push_back(0x00ABCDEF); },
                            [this](TintwellApp& p, const std::optional<Notice>&) {
                                EXPECT_EQ(blahz.shownWith, std::vector<form::ColorRef>{0});
                                EXPECT_EQ(p.form().Picture1, 0xABCDEFu);
                                EXPECT_EQ(p.form().HScroll1.value(), 0xEF);
                            }};
            case Id::Label1:
                return Case{none, [this](TintwellApp& p, const std::optional<Notice>&) {
                                EXPECT_TRUE(timer1.enabled());
                                EXPECT_EQ(p.form().Label1.caption, form::captions::kHookingIsOn);
                            }};
            case Id::Label2:
                return Case{none, [this](TintwellApp&, const std::optional<Notice>&) {
                                EXPECT_FALSE(frame.visible());
                                EXPECT_TRUE(icon1.shown());
                            }};
            case Id::Label3:
                return Case{none, [this](TintwellApp&, const std::optional<Notice>&) {
                                EXPECT_EQ(hookLog, (platform::fake::HookLog{{"SubClass1", 0},
                                                                            {"SubClass2", 0},
                                                                            {"SubClass3", 0}}));
                                EXPECT_EQ(appExit.calls(), 1);
                            }};
            case Id::Label4:
                return Case{none, [this](TintwellApp&, const std::optional<Notice>&) {
                                EXPECT_TRUE(hookLog.empty());
                                EXPECT_EQ(appExit.calls(), 1);
                            }};
            case Id::Label7:
                return Case{[this](TintwellApp&) { options.answers.push_back(0); },
                            [this](TintwellApp& p, const std::optional<Notice>&) {
                                EXPECT_EQ(options.shown.size(), 1u);
                                EXPECT_EQ(p.form().Label5.caption, form::captions::kChatAutoOff);
                            }};
            case Id::Label8:
                return Case{[this](TintwellApp&) { dialog.answers.push_back(u"C:\\saved.fad"); },
                            [this](TintwellApp&, const std::optional<Notice>& notice) {
                                EXPECT_FALSE(notice);
                                ASSERT_EQ(dialog.shown.size(), 1u);
                                EXPECT_EQ(dialog.shown[0].kind,
                                          platform::fake::FakeFileDialog::Kind::kSave);
                                EXPECT_TRUE(files.files.contains(u"C:\\saved.fad"));
                            }};
            case Id::Label9:
                return Case{
                    [this](TintwellApp&) {
                        files.files[u"C:\\three.fad"] = palette::testdata::kExampleFile;
                        dialog.answers.push_back(u"C:\\three.fad");
                    },
                    [this](TintwellApp& p, const std::optional<Notice>& notice) {
                        EXPECT_FALSE(notice);
                        ASSERT_EQ(dialog.shown.size(), 1u);
                        EXPECT_EQ(dialog.shown[0].kind,
                                  platform::fake::FakeFileDialog::Kind::kOpen);
                        EXPECT_EQ(p.form().co[6].colour, palette::testdata::kExampleColours[6]);
                        EXPECT_EQ(p.form().VScroll1.value(), palette::testdata::kExampleCount);
                    }};
            case Id::Label10:
                return Case{[](TintwellApp& p) {
                                p.scroll(Id::HScroll2, 40);
                                p.form().co[5].colour = 0x123456;
                            },
                            [](TintwellApp& p, const std::optional<Notice>&) {
                                EXPECT_EQ(p.form().HScroll2.value(), 0);
                                for (const form::Swatch& swatch : p.form().co)
                                    EXPECT_EQ(swatch.colour, 0u);
                            }};
            default:
                return std::nullopt;
        }
    }
};

TEST_P(ClickRow, RunsItsReaction) {
    const std::optional<Case> c = caseFor(GetParam());
    ASSERT_TRUE(c) << "every clickable element needs a row here";
    TintwellApp program(services());
    program.load();
    c->before(program);
    const std::optional<Notice> notice = program.click(GetParam());
    if (GetParam() != Id::Label3 && GetParam() != Id::Label4) {
        EXPECT_EQ(appExit.calls(), 0);
    }
    c->check(program, notice);
}

// Space on the focused element runs the same reaction through the same
// dispatch: each row's effect, from the keyboard.
TEST_P(ClickRow, RunsItsReactionFromTheKeyboard) {
    const std::optional<Case> c = caseFor(GetParam());
    ASSERT_TRUE(c);
    TintwellApp program(services());
    program.load();
    c->before(program);
    const form::KeyCommand command = form::commandFor(GetParam(), {form::Key::kSpace});
    ASSERT_EQ(command.click, GetParam());
    EXPECT_FALSE(command.focus);
    const std::optional<Notice> notice = program.key(command);
    if (GetParam() != Id::Label3 && GetParam() != Id::Label4) {
        EXPECT_EQ(appExit.calls(), 0);
    }
    c->check(program, notice);
}

std::vector<Id> ClickableElements() {
    std::vector<Id> ids;
    for (const form::Element& e : form::form1Elements()) {
        if (TintwellApp::clickable(e.id)) ids.push_back(e.id);
    }
    return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryClickableElement, ClickRow, testing::ValuesIn(ClickableElements()),
                         [](const testing::TestParamInfo<Id>& info) {
                             return std::string(form::findElement(info.param)->name);
                         });

// The scroll keys move a slider as its arrows, trough and ends do, with the
// same reactions: the selected swatch takes the colour, the count is stored.
TEST_F(Program, ScrollKeysMoveTheSlidersWithTheirReactions) {
    TintwellApp program(services());
    program.load();
    const auto press = [&](Id focused, form::Key key) {
        program.key(form::commandFor(focused, {key}));
    };
    for (int n = 0; n < 3; ++n) press(Id::HScroll1, form::Key::kRight);
    press(Id::HScroll1, form::Key::kLeft);
    EXPECT_EQ(program.form().HScroll1.value(), 2);
    EXPECT_EQ(program.form().co[0].colour, 2u);  // co1 is selected at start
    press(Id::HScroll2, form::Key::kEnd);
    EXPECT_EQ(program.form().co[0].colour, 0x00FF02u);
    press(Id::HScroll2, form::Key::kPageUp);
    EXPECT_EQ(program.form().HScroll2.value(), 254);
    press(Id::HScroll2, form::Key::kHome);
    EXPECT_EQ(program.form().Picture1, 2u);

    // The count: up raises it, each change stored; it stays within 2..8.
    press(Id::VScroll1, form::Key::kUp);
    EXPECT_EQ(program.form().Label3.caption, u"3");
    press(Id::VScroll1, form::Key::kHome);
    press(Id::VScroll1, form::Key::kUp);
    EXPECT_EQ(program.form().VScroll1.value(), 8);
    press(Id::VScroll1, form::Key::kEnd);
    press(Id::VScroll1, form::Key::kDown);
    EXPECT_EQ(program.form().VScroll1.value(), 2);
    std::vector<std::u16string> stored;
    for (const auto& write : settings.writes) stored.push_back(write.value);
    EXPECT_EQ(stored, (std::vector<std::u16string>{u"3", u"8", u"2"}));
}

// Moving the focus runs nothing; the context-menu key opens the options menu
// wherever the focus is; Alt with a letter clicks its command.
TEST_F(Program, FocusMovesRunNothingAndShortcutsRunTheirCommand) {
    TintwellApp program(services());
    program.load();
    std::optional<Id> focused;
    for (std::size_t n = 0; n <= form::focusOrder().size(); ++n) {
        const form::KeyCommand command = form::commandFor(focused, {form::Key::kTab});
        EXPECT_FALSE(program.key(command));
        focused = command.focus;
    }
    EXPECT_TRUE(settings.writes.empty());
    EXPECT_TRUE(options.shown.empty());
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_FALSE(timer1.enabled());
    EXPECT_EQ(frame.calls, std::vector<std::string>{"pinOnTop"});

    options.answers.push_back(1);  // "i.m auto on"
    program.key(form::commandFor(Id::HScroll2, {form::Key::kContextMenu}));
    EXPECT_EQ(options.shown.size(), 1u);
    EXPECT_EQ(program.form().Label6.caption, form::captions::kImAutoOff);
    EXPECT_EQ(program.form().Label5.caption, form::captions::kChatAutoOn);

    program.key(form::commandForAccessKey(u'O'));
    EXPECT_TRUE(timer1.enabled());
    EXPECT_EQ(program.form().Label1.caption, form::captions::kHookingIsOn);
    EXPECT_EQ(appExit.calls(), 0);
}

TEST_F(Program, StateShowsTheModel) {
    TintwellApp program(services());
    program.load();
    EXPECT_EQ(program.state(Id::Label1).caption, u"on");
    EXPECT_EQ(program.state(Id::Label10).caption, u"reset col.");
    EXPECT_TRUE(program.state(Id::co1).border);
    EXPECT_FALSE(program.state(Id::co2).border);
    EXPECT_TRUE(program.state(Id::Picture1).border);
    program.scroll(Id::HScroll1, 300);  // kept within 0..255
    program.scroll(Id::HScroll3, 16);
    EXPECT_EQ(program.state(Id::HScroll1).value, 255);
    EXPECT_EQ(program.state(Id::Picture1).colour, 0x1000FFu);
    EXPECT_EQ(program.state(Id::co1).colour, 0x1000FFu);
    program.click(Id::co2);
    EXPECT_FALSE(program.state(Id::co1).border);
    EXPECT_TRUE(program.state(Id::co2).border);
    EXPECT_EQ(program.state(Id::HScroll1).value, 0);
    program.scroll(Id::VScroll1, 1);
    EXPECT_EQ(program.state(Id::VScroll1).value, 2);
    program.scroll(Id::VScroll1, 4);
    EXPECT_EQ(program.state(Id::Label3).caption, u"4");
    // The colour sliders follow a dragged thumb; the count waits for the drop.
    program.scroll(Id::HScroll2, 9, true);
    EXPECT_EQ(program.state(Id::Picture1).colour, 0x0900u);
    program.scroll(Id::VScroll1, 6, true);
    EXPECT_EQ(program.state(Id::VScroll1).value, 4);
    EXPECT_EQ(settings.values[kCountAddress], u"4");
    EXPECT_EQ(program.state(Id::Line1).caption, u"");
}

TEST_F(Program, PaletteFileErrorsBecomeANoticeInTheSystemsWords) {
    TintwellApp program(services());
    program.load();
    files.unwritable.insert(u"C:\\fades\\locked.fad");
    const struct {
        const char* name;
        Id label;
        const char16_t* path;
        const char16_t* what;
        std::errc reason;  // as the fake file store gives it
    } cases[] = {
        {"open a missing file", Id::Label9, u"C:\\fades\\gone.fad", u"could not be opened",
         std::errc::no_such_file_or_directory},
        {"save over a locked file", Id::Label8, u"C:\\fades\\locked.fad", u"could not be saved",
         std::errc::permission_denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errorText.asked.clear();
        dialog.answers.push_back(c.path);
        const std::optional<Notice> notice = program.click(c.label);
        ASSERT_TRUE(notice);
        const std::error_code reason = std::make_error_code(c.reason);
        EXPECT_EQ(notice->title, u"Tintwell");
        const std::u16string suggestion =
            c.label == Id::Label8 ? u"\n\nSave it in a folder of your own, such as Documents."
                                  : u"";
        EXPECT_EQ(notice->text, u"The palette file\n" + std::u16string(c.path) + u"\n" + c.what +
                                    u".\n\n" + platform::fake::FakeErrorText::textFor(reason) +
                                    suggestion);
        EXPECT_EQ(errorText.asked, std::vector<std::error_code>{reason});
    }
    EXPECT_EQ(dialog.shown.at(0).initialFolder, u"C:\\Tintwell\\fades\\");
    // A cancelled save is no error.
    errorText.asked.clear();
    EXPECT_FALSE(program.click(Id::Label8));
    EXPECT_TRUE(errorText.asked.empty());
}

TEST(DescribeFileError, LeavesOutTheReasonWhenTheSystemGaveNone) {
    platform::fake::FakeErrorText errorText;
    const Notice notice = DescribeFileError(
        platform::FileError{platform::FileErrorKind::kRead, u"a.fad", {}}, errorText);
    EXPECT_EQ(notice.text, u"The palette file\na.fad\ncould not be read.");
    EXPECT_TRUE(errorText.asked.empty());
}

// A save into a read-only folder fails to create the file: the user reads that the palette
// could not be saved, not that something could not be opened.
TEST(DescribeFileError, ASaveSaysThePaletteCouldNotBeSaved) {
    platform::fake::FakeErrorText errorText;
    for (const auto kind : {platform::FileErrorKind::kOpen, platform::FileErrorKind::kWrite}) {
        const Notice notice =
            DescribeFileError(platform::FileError{kind, u"C:\\ro\\a.fad", {}}, errorText, true);
        EXPECT_EQ(notice.text,
                  u"The palette file\nC:\\ro\\a.fad\ncould not be saved.\n\nSave it in a folder "
                  u"of your own, such as Documents.");
    }
}

// The user's whole road: palette set in the window, hooking on, Enter in the chat room.
TEST_F(Program, EnterInTheChatRoomSendsTheLineFadedWithTheWindowsPalette) {
    platform::fake::FakeChatClient client(windows);
    const auto room = client.openChatRoom();
    TintwellApp program(services());
    program.load();
    // co1 red, co2 green, co3 blue, count 3.
    program.scroll(Id::HScroll1, 255);
    program.click(Id::co2);
    program.scroll(Id::HScroll2, 255);
    program.click(Id::co3);
    program.scroll(Id::HScroll3, 255);
    program.scroll(Id::VScroll1, 3);

    // Off at start: Enter is not reported, the line goes out as typed.
    windows.setText(room.input, "plain line");
    sub1.deliver(room.input, 0x100);
    client.pressEnter(room);

    program.click(Id::Label1);  // "on"
    ASSERT_TRUE(timer1.tick());
    ASSERT_EQ(sub1.hwndParam(), room.input);
    windows.setText(room.input, "hello world");
    sub1.deliver(room.input, 0x100);
    sub1.deliver(room.input, 0x102);
    client.pressEnter(room);

    const std::u16string faded = fade::FadeLine3(0x0000FF, 0x00FF00, 0xFF0000, u"hello world");
    EXPECT_EQ(client.sent(room.window),
              (std::vector<std::string>{"plain line", codePage.fromUnicode(faded)}));
}

}  // namespace
}  // namespace tintwell::app
