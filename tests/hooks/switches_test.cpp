// Tests of the auto-fade switches and the options popup menu, through the fake popup menu.
#include "hooks/switches.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/fake/popup_menu.h"

namespace tintwell::hooks {
namespace {

using platform::PopupMenuItem;

class SwitchesTest : public ::testing::Test {
protected:
    form::Form1 form;
    platform::fake::FakePopupMenu menu;
    Switches switches{form, menu};
};

TEST_F(SwitchesTest, EachSwitchTogglesItsMarkAndCaptionAndLeavesTheOtherAlone) {
    switches.chat_Click();
    EXPECT_EQ(form.Label5.caption, u"chat auto: off");
    EXPECT_FALSE(form.options.chat.checked);
    EXPECT_FALSE(ChatAutoOn(form));
    EXPECT_EQ(form.Label6.caption, u"i.m auto: on");
    EXPECT_TRUE(form.options.im.checked);
    EXPECT_TRUE(ImAutoOn(form));

    switches.im_Click();
    EXPECT_EQ(form.Label6.caption, u"i.m auto: off");
    EXPECT_FALSE(form.options.im.checked);
    EXPECT_FALSE(ImAutoOn(form));

    switches.chat_Click();
    EXPECT_EQ(form.Label5.caption, u"chat auto: on");
    EXPECT_TRUE(form.options.chat.checked);
    EXPECT_TRUE(ChatAutoOn(form));
    EXPECT_EQ(form.Label6.caption, u"i.m auto: off");

    switches.im_Click();
    EXPECT_EQ(form.Label6.caption, u"i.m auto: on");
    EXPECT_TRUE(form.options.im.checked);
}

TEST_F(SwitchesTest, OnlyTheExactOffCaptionMeansOff) {
    for (const std::u16string caption : {u"chat auto: OFF", u"chat auto: off ", u"", u"x"}) {
        form.Label5.caption = caption;
        form.Label6.caption = caption;
        EXPECT_TRUE(ChatAutoOn(form));
        EXPECT_TRUE(ImAutoOn(form));
    }
}

TEST_F(SwitchesTest, OptionsShowsTheItemsWithTheirMarksAndRunsTheChosenOne) {
    menu.answers = {0, std::nullopt, 1};
    switches.Label7_Click();  // chooses chat
    switches.Label7_Click();  // dismissed
    switches.Label7_Click();  // chooses im

    EXPECT_EQ(menu.shown, (std::vector<std::vector<PopupMenuItem>>{
                              {{u"chat auto on", true}, {u"i.m auto on", true}},
                              {{u"chat auto on", false}, {u"i.m auto on", true}},
                              {{u"chat auto on", false}, {u"i.m auto on", true}}}));
    EXPECT_EQ(form.Label5.caption, u"chat auto: off");
    EXPECT_EQ(form.Label6.caption, u"i.m auto: off");
    EXPECT_FALSE(form.options.im.checked);
}

}  // namespace
}  // namespace tintwell::hooks
