// Tests of the main window's element table, the state it shows and the twips-to-pixels conversions.
#include "form/elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "form/form1.h"

namespace tintwell::form {
namespace {

std::string nameOf(const Element& e) { return std::string(e.name); }

bool insideClient(const TwipRect& r) {
    return r.left >= 0 && r.top >= 0 && r.right() <= kClientWidthTwips &&
           r.bottom() <= kClientHeightTwips;
}

bool outsideClient(const TwipRect& r) {
    return r.left >= kClientWidthTwips || r.top >= kClientHeightTwips || r.right() <= 0 ||
           r.bottom() <= 0;
}

TEST(Form1Layout, NamesAndControlIdsAreUniqueAndFindable) {
    std::set<std::string_view> names;
    std::set<int> ids;
    for (const Element& e : form1Elements()) {
        SCOPED_TRACE(nameOf(e));
        EXPECT_TRUE(names.insert(e.name).second) << "duplicate name";
        EXPECT_TRUE(ids.insert(static_cast<int>(e.id)).second) << "duplicate control ID";
        EXPECT_GE(static_cast<int>(e.id), 1000);
        EXPECT_EQ(findElement(e.id), &e);
    }
    // 4 scroll bars, 9 picture boxes, 10 labels, 7 lines.
    EXPECT_EQ(form1Elements().size(), 30u);
    EXPECT_EQ(findElement(static_cast<ControlId>(999)), nullptr);
    EXPECT_EQ(findElement(static_cast<ControlId>(1045)), nullptr);  // there is no Line5
}

TEST(Form1Layout, VisibleElementsLieInTheClientAreaBelowTheTitleStrip) {
    for (const Element& e : form1Elements()) {
        if (!e.visible) continue;
        SCOPED_TRACE(nameOf(e));
        EXPECT_GE(e.box.top, kTitleStripHeightTwips);
        if (e.id == ControlId::Label10) {
            // The one element that is cut by the right edge.
            EXPECT_EQ(e.box.right() - kClientWidthTwips, 145);
            EXPECT_TRUE(insideClient(
                TwipRect{e.box.left, e.box.top, kClientWidthTwips - e.box.left, e.box.height}));
        } else {
            EXPECT_TRUE(insideClient(e.box));
        }
    }
    // The highest elements start at 360.
    EXPECT_EQ(findElement(ControlId::HScroll1)->box.top, 360);
    EXPECT_EQ(findElement(ControlId::Picture1)->box.top, 360);
}

TEST(Form1Layout, HiddenElementsLieOutsideTheClientArea) {
    std::vector<std::string_view> hidden;
    for (const Element& e : form1Elements()) {
        if (e.visible) continue;
        SCOPED_TRACE(nameOf(e));
        hidden.push_back(e.name);
        EXPECT_TRUE(outsideClient(e.box));
    }
    EXPECT_EQ(hidden, (std::vector<std::string_view>{"Label5", "Label6"}));
}

TEST(Form1Layout, BottomRowEndsAtTheClientAreasLowerEdgeAtEveryDpi) {
    for (int dpi : {96, 120, 144, 168, 192, 233}) {
        SCOPED_TRACE(dpi);
        for (ControlId id :
             {ControlId::Label7, ControlId::Label8, ControlId::Label9, ControlId::Label10}) {
            const Element* e = findElement(id);
            SCOPED_TRACE(nameOf(*e));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->box.bottom(), kClientHeightTwips);
            EXPECT_EQ(e->font, Font::Tahoma9);
            EXPECT_EQ(toPixels(e->box, dpi).bottom(), clientSizePixels(dpi).height);
        }
    }
}

// What a freshly created window shows, element by element.
TEST(Form1Layout, InitialStatesAreTheWindowsStartingState) {
    const Form1 form;
    const std::vector<std::pair<ControlId, std::u16string>> captions{
        {ControlId::Label1, u"on"},
        {ControlId::Label2, u"mini."},
        {ControlId::Label3, u"2"},
        {ControlId::Label4, u"exit"},
        {ControlId::Label5, u"chat auto: on"},
        {ControlId::Label6, u"i.m auto: on"},
        {ControlId::Label7, u"options"},
        {ControlId::Label8, u"save"},
        {ControlId::Label9, u"open"},
        {ControlId::Label10, u"reset col."}};
    for (const auto& [id, caption] : captions) {
        SCOPED_TRACE(nameOf(*findElement(id)));
        EXPECT_EQ(findElement(id)->kind, ElementKind::Label);
        EXPECT_EQ(stateOf(form, id).caption, caption);
    }

    for (ControlId id :
         {ControlId::HScroll1, ControlId::HScroll2, ControlId::HScroll3, ControlId::VScroll1}) {
        const Element& e = *findElement(id);
        SCOPED_TRACE(nameOf(e));
        ASSERT_NE(e.scroll, nullptr);
        EXPECT_EQ(e.scroll->smallChange, 1);
        EXPECT_EQ(e.scroll->largeChange, 1);
        EXPECT_EQ(stateOf(form, id).value, id == ControlId::VScroll1 ? 2 : 0);
        EXPECT_EQ((form.*e.binding.bar).range().leftOrTop, e.scroll->leftOrTop);
    }

    for (int k = 1; k <= 8; ++k) {
        const auto id = static_cast<ControlId>(static_cast<int>(ControlId::co1) + k - 1);
        const Element& e = *findElement(id);
        SCOPED_TRACE(nameOf(e));
        EXPECT_EQ(e.kind, ElementKind::PictureBox);
        EXPECT_EQ(e.binding.swatch, k);
        EXPECT_EQ(stateOf(form, id).colour, 0u);
        EXPECT_EQ(stateOf(form, id).border, k == 1);  // co1 starts selected
    }
    EXPECT_TRUE(stateOf(form, ControlId::Picture1).border);
    EXPECT_EQ(stateOf(form, ControlId::Line1).caption, u"");
}

// The reactions the rows name: every visible label and every picture box is
// clicked, the scroll bars scroll, the lines move the window.
TEST(Form1Layout, ReactionsFollowTheKindOfElement) {
    for (const Element& e : form1Elements()) {
        SCOPED_TRACE(nameOf(e));
        const bool clickable =
            e.kind == ElementKind::PictureBox || (e.kind == ElementKind::Label && e.visible);
        EXPECT_EQ(e.click != Reaction::kNone, clickable);
        const bool bar =
            e.kind == ElementKind::HorizontalScrollBar || e.kind == ElementKind::VerticalScrollBar;
        EXPECT_EQ(e.scrolled != Reaction::kNone, bar);
        EXPECT_EQ(e.scrolled == Reaction::kCountSlider, e.id == ControlId::VScroll1);
        EXPECT_EQ(e.press == Reaction::kMoveWindow, e.kind == ElementKind::Line);
        EXPECT_EQ(e.accessibleName.empty(), e.kind == ElementKind::Line);
    }
}

TEST(TwipsToPixels, RoundsToNearestWithHalvesAwayFromZero) {
    struct Case {
        int twips;
        int dpi;
        int pixels;
    };
    const std::vector<Case> cases{
        {15, 96, 1},
        {7, 96, 0},        // 0.47
        {8, 96, 1},        // 0.53
        {1870, 96, 125},   // 124.67: Label10's left
        {6, 120, 1},       // exactly 0.5
        {-6, 120, -1},     // exactly -0.5
        {18, 120, 2},      // exactly 1.5
        {1725, 144, 173},  // 172.5
        {2700, 144, 270},
        {1725, 0, 115},  // a failed DPI query counts as 96
        {1725, -5, 115},
        {3'000'000, 960, 2'000'000},           // the product exceeds 32 bits
        {2'147'483'647, 2880, 2'147'483'647},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twips << " twips at " << c.dpi << " dpi");
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels);
    }
    EXPECT_EQ(pointsToPixels(9, 96), 12);
    EXPECT_EQ(pointsToPixels(9, 120), 15);
    EXPECT_EQ(pointsToPixels(9, 144), 18);
}

TEST(TwipsToPixels, ClientAreaAndElementsAt96Dpi) {
    const PixelSize client = clientSizePixels(96);
    EXPECT_EQ(client.width, 180);
    EXPECT_EQ(client.height, 115);
    EXPECT_EQ(twipsToPixels(kSkinWidthTwips, 96), 180);
    EXPECT_EQ(twipsToPixels(kSkinHeightTwips, 96), 120);
    EXPECT_EQ(twipsToPixels(kTitleStripHeightTwips, 96), 20);

    struct Case {
        ControlId id;
        PixelRect pixels;
    };
    using Id = ControlId;
    const std::vector<Case> cases{
        {Id::HScroll1, {8, 24, 89, 9}},    {Id::VScroll1, {160, 76, 9, 17}},
        {Id::Picture1, {104, 24, 25, 25}}, {Id::co1, {8, 56, 25, 17}},
        {Id::co8, {104, 80, 25, 17}},      {Id::Label3, {144, 80, 17, 17}},
        {Id::Label10, {125, 98, 65, 17}},  // left 124.67 rounds up; ends 10 past the right edge
        {Id::Line4, {136, 96, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(*findElement(c.id)));
        const PixelRect r = toPixels(findElement(c.id)->box, 96);
        EXPECT_EQ(r.left, c.pixels.left);
        EXPECT_EQ(r.top, c.pixels.top);
        EXPECT_EQ(r.width, c.pixels.width);
        EXPECT_EQ(r.height, c.pixels.height);
    }
    // Line1 runs down from (136, 24) to (136, 96): its box's edges are its ends.
    const PixelRect line1 = toPixels(findElement(ControlId::Line1)->box, 96);
    EXPECT_EQ(line1.left, 136);
    EXPECT_EQ(line1.top, 24);
    EXPECT_EQ(line1.bottom(), 96);
}

// Boxes that touch in twips still touch in pixels: edges convert on their own.
TEST(TwipsToPixels, TouchingBoxesStayTouchingAtOddDpi) {
    for (int dpi : {110, 120, 125, 144, 150, 175, 233}) {
        SCOPED_TRACE(dpi);
        for (const auto& [left, width] : {std::pair{120, 1335}, std::pair{1870, 975}}) {
            const PixelRect a = toPixels(TwipRect{left, 0, width, 100}, dpi);
            const PixelRect b = toPixels(TwipRect{left + width, 100, 105, 100}, dpi);
            EXPECT_EQ(a.right(), b.left);
            EXPECT_EQ(a.bottom(), b.top);
        }
    }
}

// The skin drawn at the window's DPI when there is one; else the nearest
// larger drawing is scaled down, and beyond 200 % the largest is scaled up.
TEST(Skin, EachDpiTakesTheDrawingAtItOrTheNextLarger) {
    const std::vector<std::pair<int, int>> cases{
        {96, 96},  {120, 120}, {144, 144}, {192, 192}, {72, 96},   {0, 96},
        {97, 120}, {110, 120}, {121, 144}, {168, 192}, {193, 192}, {288, 192},
    };
    for (const auto& [dpi, drawn] : cases) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(skinDpiFor(dpi), drawn);
    }
    // Each drawing fills the skin's size at its DPI: 180 x 120 at 96, 360 x 240 at 192.
    EXPECT_EQ(twipsToPixels(kSkinWidthTwips, 120), 225);
    EXPECT_EQ(twipsToPixels(kSkinHeightTwips, 144), 180);
    EXPECT_EQ(twipsToPixels(kSkinWidthTwips, 192), 360);
}

TEST(ScrollRange, CountSliderRunsDownwardFromTop) {
    const ScrollRange& count = *findElement(ControlId::VScroll1)->scroll;
    EXPECT_EQ(scrollSpan(count), 6);
    EXPECT_EQ(scrollPositionOf(count, 2), 6);  // value 2 sits at the bottom end
    EXPECT_EQ(scrollPositionOf(count, 8), 0);

    struct Case {
        int position;
        int value;
    };
    const std::vector<Case> cases{{-3, 8}, {0, 8}, {1, 7}, {5, 3}, {6, 2}, {7, 2}, {100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(scrollValueAt(count, c.position), c.value);
    }

    // The up arrow lowers the position by one and raises the count; the count
    // stays within 2..8.
    int value = 2;
    for (int step = 0; step < 10; ++step)
        value = scrollValueAt(count, scrollPositionOf(count, value) - 1);
    EXPECT_EQ(value, 8);
    for (int step = 0; step < 10; ++step)
        value = scrollValueAt(count, scrollPositionOf(count, value) + 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(scrollPositionOf(count, 1), 6);
    EXPECT_EQ(scrollPositionOf(count, 9), 0);
    EXPECT_EQ(scrollPositionOf(count, -2'147'483'647 - 1), 6);
}

TEST(ScrollRange, ColourSlidersRunUpwardFromLeft) {
    const ScrollRange& red = *findElement(ControlId::HScroll1)->scroll;
    EXPECT_EQ(scrollSpan(red), 255);
    EXPECT_EQ(scrollPositionOf(red, 0), 0);
    EXPECT_EQ(scrollPositionOf(red, 200), 200);
    EXPECT_EQ(scrollPositionOf(red, 300), 255);
    EXPECT_EQ(scrollValueAt(red, 17), 17);
    EXPECT_EQ(scrollValueAt(red, -1), 0);
    EXPECT_EQ(scrollValueAt(red, 256), 255);
}

}  // namespace
}  // namespace tintwell::form
