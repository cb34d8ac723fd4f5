// Tests of what screen readers are told of Form1's elements: roles, names with state, values.
#include "form/accessibility.h"

#include <gtest/gtest.h>

#include <string>

#include "form/captions.h"
#include "form/keyboard.h"

namespace tintwell::form {
namespace {

using Id = ControlId;

const Element& row(Id id) { return *findElement(id); }

TEST(Accessibility, EveryElementTheFocusReachesHasANameAndARole) {
    int sliders = 0, checkButtons = 0, pushButtons = 0;
    for (const Element& e : form1Elements()) {
        SCOPED_TRACE(std::string(e.name));
        const AccessibleRole role = accessibleRole(e);
        EXPECT_EQ(role != AccessibleRole::kNone, e.tabIndex >= 0);
        if (e.tabIndex < 0) continue;
        EXPECT_FALSE(accessibleName(Form1{}, e).empty());
        sliders += role == AccessibleRole::kSlider;
        checkButtons += role == AccessibleRole::kCheckButton;
        pushButtons += role == AccessibleRole::kPushButton;
    }
    EXPECT_EQ(sliders, 4);       // red, green, blue, the count
    EXPECT_EQ(checkButtons, 8);  // the swatches
    EXPECT_EQ(pushButtons, 9);   // the preview and eight labels
}

TEST(Accessibility, TheHookingSwitchSaysItsState) {
    Form1 form;
    EXPECT_EQ(accessibleName(form, row(Id::Label1)), u"Hooking: off");
    form.Label1.caption = captions::kHookingIsOn;  // Label1 then reads "off"
    EXPECT_EQ(accessibleName(form, row(Id::Label1)), u"Hooking: on");
    // Other names do not follow their captions.
    form.Label3.caption = u"7";
    EXPECT_EQ(accessibleName(form, row(Id::Label3)), row(Id::Label3).accessibleName);
    EXPECT_EQ(accessibleName(form, row(Id::Label8)), u"Save palette");
}

TEST(Accessibility, SlidersTellTheirValueAndSwatchesTheirColourAndSelection) {
    Form1 form;
    form.HScroll1.setValue(128);
    form.VScroll1.setValue(5);
    form.co[2].colour = 64 + 256 * 128 + 65536 * 255;
    form.Picture1 = 0x0000FF;
    EXPECT_EQ(accessibleValue(form, row(Id::HScroll1)), u"128");
    EXPECT_EQ(accessibleValue(form, row(Id::HScroll2)), u"0");
    EXPECT_EQ(accessibleValue(form, row(Id::VScroll1)), u"5");
    EXPECT_EQ(accessibleValue(form, row(Id::co3)), u"red 64, green 128, blue 255");
    EXPECT_EQ(accessibleValue(form, row(Id::Picture1)), u"red 255, green 0, blue 0");
    EXPECT_EQ(accessibleValue(form, row(Id::Label1)), u"");
    EXPECT_TRUE(accessibleChecked(form, row(Id::co1)));  // selected at start
    EXPECT_FALSE(accessibleChecked(form, row(Id::co3)));
    EXPECT_FALSE(accessibleChecked(form, row(Id::Picture1)));  // its border is no selection
    form.co[0].selected = false;
    form.co[2].selected = true;
    EXPECT_FALSE(accessibleChecked(form, row(Id::co1)));
    EXPECT_TRUE(accessibleChecked(form, row(Id::co3)));
}

TEST(Accessibility, ShortcutsAreTheAccessKeys) {
    EXPECT_EQ(accessibleShortcut(row(Id::Label1)), u"Alt+O");
    EXPECT_EQ(accessibleShortcut(row(Id::Label10)), u"Alt+R");
    EXPECT_EQ(accessibleShortcut(row(Id::Label3)), u"");
    EXPECT_EQ(accessibleShortcut(row(Id::co1)), u"");
}

}  // namespace
}  // namespace tintwell::form
