// Tests of Form1 from the keyboard: the focus order, what each key does, access keys, scroll steps.
#include "form/keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "form/captions.h"
#include "form/elements.h"

namespace tintwell::form {
namespace {

using Id = ControlId;

std::string nameOf(Id id) { return std::string(findElement(id)->name); }

std::vector<std::string> names(std::span<const Id> ids) {
    std::vector<std::string> out;
    for (Id id : ids) out.push_back(nameOf(id));
    return out;
}

// The focus reaches exactly what a mouse user can click or scroll, in
// reading order: sliders, preview, swatches, the command column, the bottom row.
TEST(FocusOrder, ReachesEveryClickableElementInReadingOrder) {
    EXPECT_EQ(names(focusOrder()),
              (std::vector<std::string>{
                  "HScroll1", "HScroll2", "HScroll3", "Picture1", "co1",    "co2",    "co3",
                  "co4",      "co5",      "co6",      "co7",      "co8",    "Label1", "Label2",
                  "Label4",   "Label3",   "VScroll1", "Label7",   "Label8", "Label9", "Label10"}));
    std::set<int> indexes;
    for (const Element& e : form1Elements()) {
        SCOPED_TRACE(std::string(e.name));
        const bool reachable =
            e.visible && (e.click != Reaction::kNone || e.scrolled != Reaction::kNone);
        EXPECT_EQ(e.tabIndex >= 0, reachable);
        if (e.tabIndex >= 0) {
            EXPECT_TRUE(indexes.insert(e.tabIndex).second) << "tab index twice";
        }
    }
    EXPECT_EQ(indexes.size(), 21u);
}

TEST(FocusOrder, TabAndShiftTabWrapAtBothEnds) {
    const std::span<const Id> order = focusOrder();
    // From the window itself (no element has the focus), or from an element
    // the focus never reaches, Tab starts at the first and Shift+Tab at the last.
    for (const std::optional<Id> from :
         {std::optional<Id>{}, std::optional<Id>{Id::Line4}, std::optional<Id>{Id::Label5}}) {
        EXPECT_EQ(nextInFocusOrder(from, false), Id::HScroll1);
        EXPECT_EQ(nextInFocusOrder(from, true), Id::Label10);
    }
    // A whole round each way comes back where it started, through every element once.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
        std::set<Id> seen;
        Id at = order.front();
        for (std::size_t n = 0; n < order.size(); ++n) {
            seen.insert(at);
            at = nextInFocusOrder(at, backwards);
        }
        EXPECT_EQ(at, order.front());
        EXPECT_EQ(seen.size(), order.size());
    }
    EXPECT_EQ(nextInFocusOrder(Id::Label10, false), Id::HScroll1);
    EXPECT_EQ(nextInFocusOrder(Id::HScroll1, true), Id::Label10);
    EXPECT_EQ(nextInFocusOrder(Id::Label3, false), Id::VScroll1);
}

std::string describe(const KeyCommand& c) {
    std::string text;
    if (c.focus) text += "focus " + nameOf(*c.focus) + ";";
    if (c.click) text += "click " + nameOf(*c.click) + ";";
    if (c.scroll)
        text +=
            "scroll " + nameOf(*c.scroll) + " " + std::to_string(static_cast<int>(c.step)) + ";";
    return text.empty() ? "nothing" : text;
}

TEST(KeyCommands, EachKeyOnEachKindOfElement) {
    using K = Key;
    const std::string up = std::to_string(static_cast<int>(ScrollStep::kLineUp));
    const std::string down = std::to_string(static_cast<int>(ScrollStep::kLineDown));
    const struct {
        std::optional<Id> focused;
        KeyPress key;
        std::string command;
    } cases[] = {
        // Tab moves the focus; Shift+Tab back.
        {Id::co2, {K::kTab}, "focus co3;"},
        {Id::co2, {K::kTab, true}, "focus co1;"},
        {std::nullopt, {K::kTab}, "focus HScroll1;"},
        // Space and Enter click what can be clicked, and nothing else.
        {Id::co2, {K::kSpace}, "click co2;"},
        {Id::Label1, {K::kEnter}, "click Label1;"},
        {Id::Label3,
         {K::kSpace},
         "click Label3;"},  // the count's click ends the program, as a mouse click does
        {Id::Picture1, {K::kEnter}, "click Picture1;"},
        {Id::HScroll1, {K::kSpace}, "nothing"},
        {Id::VScroll1, {K::kEnter}, "nothing"},
        {std::nullopt, {K::kSpace}, "nothing"},
        // The arrows, Page Up/Down, Home and End move the focused scroll bar
        // as its arrows, trough and ends do: left and up toward the left or top end.
        {Id::HScroll1, {K::kRight}, "scroll HScroll1 " + down + ";"},
        {Id::HScroll1, {K::kLeft}, "scroll HScroll1 " + up + ";"},
        {Id::HScroll2, {K::kDown}, "scroll HScroll2 " + down + ";"},
        {Id::VScroll1, {K::kUp}, "scroll VScroll1 " + up + ";"},  // up raises the count
        {Id::VScroll1,
         {K::kPageDown},
         "scroll VScroll1 " + std::to_string(static_cast<int>(ScrollStep::kPageDown)) + ";"},
        {Id::HScroll3,
         {K::kHome},
         "scroll HScroll3 " + std::to_string(static_cast<int>(ScrollStep::kTop)) + ";"},
        {Id::HScroll3,
         {K::kEnd},
         "scroll HScroll3 " + std::to_string(static_cast<int>(ScrollStep::kBottom)) + ";"},
        {Id::HScroll1,
         {K::kPageUp, true},
         "scroll HScroll1 " + std::to_string(static_cast<int>(ScrollStep::kPageUp)) + ";"},
        // Arrows do nothing on what is not a scroll bar.
        {Id::co1, {K::kRight}, "nothing"},
        {Id::Label7, {K::kDown}, "nothing"},
        {std::nullopt, {K::kDown}, "nothing"},
        // The context-menu key (and Shift+F10) opens the options menu wherever the focus is.
        {std::nullopt, {K::kContextMenu}, "click Label7;"},
        {Id::HScroll2, {K::kContextMenu}, "click Label7;"},
        {Id::co5, {K::kContextMenu, true}, "click Label7;"},
        // With Ctrl, and for other keys, the window does nothing: they keep
        // their meaning for the system.
        {Id::co2, {K::kTab, false, true}, "nothing"},
        {Id::Label1, {K::kSpace, false, true}, "nothing"},
        {Id::Label1, {K::kOther}, "nothing"},
        // An element the focus never reaches takes no key.
        {Id::Line1, {K::kSpace}, "nothing"},
        {Id::Label5, {K::kEnter}, "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.focused ? nameOf(*c.focused) : std::string("the window")) + " key " +
                     std::to_string(static_cast<int>(c.key.key)));
        const KeyCommand command = commandFor(c.focused, c.key);
        EXPECT_EQ(describe(command), c.command);
        EXPECT_EQ(command.handled(), c.command != "nothing");
    }
}

TEST(AccessKeys, UniqueAndInEveryCaptionTheirLabelShows) {
    std::set<char16_t> keys;
    for (const Element& e : form1Elements()) {
        SCOPED_TRACE(std::string(e.name));
        if (e.accessKey == 0) continue;
        EXPECT_EQ(e.kind, ElementKind::Label);
        EXPECT_TRUE(e.visible);
        EXPECT_NE(e.click, Reaction::kNone);
        EXPECT_TRUE(keys.insert(e.accessKey).second) << "access key twice";
        EXPECT_TRUE(e.accessKey >= u'a' && e.accessKey <= u'z') << "lower-case letters only";
        std::vector<std::u16string> shown{stateOf(Form1{}, e.id).caption};
        if (e.id == Id::Label1) {
            shown = {std::u16string(captions::kHookingIsOff),
                     std::u16string(captions::kHookingIsOn)};
        }
        for (const std::u16string& caption : shown) {
            EXPECT_TRUE(accessKeyIndex(e, caption).has_value());
        }
    }
    // Every command of the command column and the bottom row, but the count
    // (its caption is a digit that changes).
    EXPECT_EQ(keys.size(), 7u);
    EXPECT_EQ(findElement(Id::Label3)->accessKey, 0);
    EXPECT_EQ(accessKeyIndex(*findElement(Id::Label7), u"options"), 2u);
    EXPECT_EQ(accessKeyIndex(*findElement(Id::Label9), u"open"), 1u);
    EXPECT_EQ(accessKeyIndex(*findElement(Id::Label3), u"2"), std::nullopt);
}

TEST(AccessKeys, AltWithTheLetterFocusesAndClicksItsElement) {
    const struct {
        char16_t letter;
        std::string command;
    } cases[] = {
        {u'o', "focus Label1;click Label1;"},
        {u'O', "focus Label1;click Label1;"},
        {u's', "focus Label8;click Label8;"},
        {u'p', "focus Label9;click Label9;"},
        {u't', "focus Label7;click Label7;"},
        {u'R', "focus Label10;click Label10;"},
        {u'm', "focus Label2;click Label2;"},
        {u'x', "focus Label4;click Label4;"},
        {u'q', "nothing"},
        {u'2', "nothing"},
        {0, "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.letter)));
        EXPECT_EQ(describe(commandForAccessKey(c.letter)), c.command);
    }
}

TEST(ScrollSteps, ArrowsTroughAndEndsWithinTheBar) {
    const ScrollRange& red = *findElement(Id::HScroll1)->scroll;
    const ScrollRange& count = *findElement(Id::VScroll1)->scroll;
    const struct {
        const ScrollRange* range;
        int position;
        ScrollStep step;
        int expected;
    } cases[] = {
        {&red, 10, ScrollStep::kLineUp, 9},      {&red, 10, ScrollStep::kLineDown, 11},
        {&red, 10, ScrollStep::kPageUp, 9},      {&red, 10, ScrollStep::kPageDown, 11},
        {&red, 0, ScrollStep::kLineUp, 0},       {&red, 255, ScrollStep::kLineDown, 255},
        {&red, 100, ScrollStep::kTop, 0},        {&red, 100, ScrollStep::kBottom, 255},
        {&count, 6, ScrollStep::kLineUp, 5},     {&count, 0, ScrollStep::kLineUp, 0},
        {&count, 0, ScrollStep::kBottom, 6},     {&count, 3, ScrollStep::kTop, 0},
        {&red, 300, ScrollStep::kLineDown, 255}, {&red, -4, ScrollStep::kLineUp, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " step " << static_cast<int>(c.step));
        EXPECT_EQ(steppedPosition(*c.range, c.position, c.step), c.expected);
    }
    // On the count, the top end is 8 and the bottom end 2.
    EXPECT_EQ(scrollValueAt(count, steppedPosition(count, 6, ScrollStep::kTop)), 8);
    EXPECT_EQ(scrollValueAt(count, steppedPosition(count, 6, ScrollStep::kLineUp)), 3);
}

}  // namespace
}  // namespace tintwell::form
