// Tests of the main window's element table and the twips-to-pixels conversions.
#include "app/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/elements.h"

namespace tintwell::app::layout {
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
        EXPECT_EQ(findElement(e.name), &e);
        EXPECT_EQ(findElement(e.id), &e);
    }
    // 4 scroll bars, 9 picture boxes, 10 labels, 7 lines, the file buffer.
    EXPECT_EQ(form1Elements().size(), 31u);
    EXPECT_EQ(findElement("Line5"), nullptr);
    EXPECT_EQ(findElement("label1"), nullptr);  // names are case-sensitive
    EXPECT_EQ(findElement(static_cast<ControlId>(999)), nullptr);
}

TEST(Form1Layout, VisibleElementsLieInTheClientAreaBelowTheTitleStrip) {
    for (const Element& e : form1Elements()) {
        if (!e.visible) continue;
        SCOPED_TRACE(nameOf(e));
        EXPECT_GE(e.box.top, kTitleStripHeightTwips);
        if (e.name == "Label10") {
            // The one element that is cut by the right edge.
            EXPECT_EQ(e.box.right() - kClientWidthTwips, 145);
            EXPECT_TRUE(insideClient(
                TwipRect{e.box.left, e.box.top, kClientWidthTwips - e.box.left, e.box.height}));
        } else {
            EXPECT_TRUE(insideClient(e.box));
        }
    }
    // The highest elements start at 360.
    EXPECT_EQ(findElement("HScroll1")->box.top, 360);
    EXPECT_EQ(findElement("Picture1")->box.top, 360);
}

TEST(Form1Layout, HiddenElementsLieOutsideTheClientArea) {
    std::vector<std::string_view> hidden;
    for (const Element& e : form1Elements()) {
        if (e.visible) continue;
        SCOPED_TRACE(nameOf(e));
        hidden.push_back(e.name);
        EXPECT_TRUE(outsideClient(e.box));
    }
    EXPECT_EQ(hidden, (std::vector<std::string_view>{"Label5", "Label6", "helpa"}));
}

TEST(Form1Layout, BottomRowEndsAtTheClientAreasLowerEdgeAtEveryDpi) {
    for (int dpi : {96, 120, 144, 168, 192, 233}) {
        SCOPED_TRACE(dpi);
        for (const char* name : {"Label7", "Label8", "Label9", "Label10"}) {
            SCOPED_TRACE(name);
            const Element* e = findElement(name);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->box.bottom(), kClientHeightTwips);
            EXPECT_EQ(e->font, Font::Tahoma9);
            EXPECT_EQ(toPixels(e->box, dpi).bottom(), clientSizePixels(dpi).height);
        }
    }
}

// The table's initial states agree with the element model's starting state.
TEST(Form1Layout, InitialStatesMatchTheElementModel) {
    const Form1 form;
    const std::vector<std::pair<const char*, const Label*>> labels{
        {"Label1", &form.Label1},  {"Label2", &form.Label2}, {"Label3", &form.Label3},
        {"Label4", &form.Label4},  {"Label5", &form.Label5}, {"Label6", &form.Label6},
        {"Label7", &form.Label7},  {"Label8", &form.Label8}, {"Label9", &form.Label9},
        {"Label10", &form.Label10}};
    for (const auto& [name, model] : labels) {
        SCOPED_TRACE(name);
        const Element* e = findElement(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, ElementKind::Label);
        EXPECT_EQ(std::u16string(e->caption), model->caption);
    }

    const std::vector<std::pair<const char*, const ScrollBar*>> bars{{"HScroll1", &form.HScroll1},
                                                                     {"HScroll2", &form.HScroll2},
                                                                     {"HScroll3", &form.HScroll3},
                                                                     {"VScroll1", &form.VScroll1}};
    for (const auto& [name, model] : bars) {
        SCOPED_TRACE(name);
        const ScrollRange& r = findElement(name)->scroll;
        EXPECT_EQ(std::min(r.leftOrTop, r.rightOrBottom), model->minimum());
        EXPECT_EQ(std::max(r.leftOrTop, r.rightOrBottom), model->maximum());
        EXPECT_EQ(r.value, model->value());
        EXPECT_EQ(r.smallChange, 1);
        EXPECT_EQ(r.largeChange, 1);
    }

    for (int i = 0; i < 8; ++i) {
        const std::string name = "co" + std::to_string(i + 1);
        SCOPED_TRACE(name);
        const Element* e = findElement(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, ElementKind::PictureBox);
        EXPECT_EQ(e->border, form.co[i].selected);
    }
    EXPECT_TRUE(findElement("Picture1")->border);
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
        const char* name;
        PixelRect pixels;
    };
    const std::vector<Case> cases{
        {"HScroll1", {8, 24, 89, 9}},    {"VScroll1", {160, 76, 9, 17}},
        {"Picture1", {104, 24, 25, 25}}, {"co1", {8, 56, 25, 17}},
        {"co8", {104, 80, 25, 17}},      {"Label3", {144, 80, 17, 17}},
        {"Label10", {125, 98, 65, 17}},  // left 124.67 rounds up; ends 10 past the right edge
        {"Line4", {136, 96, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect r = toPixels(findElement(c.name)->box, 96);
        EXPECT_EQ(r.left, c.pixels.left);
        EXPECT_EQ(r.top, c.pixels.top);
        EXPECT_EQ(r.width, c.pixels.width);
        EXPECT_EQ(r.height, c.pixels.height);
    }
    const Element* line1 = findElement("Line1");
    EXPECT_EQ(toPixels(line1->from, 96).x, 136);
    EXPECT_EQ(toPixels(line1->from, 96).y, 24);
    EXPECT_EQ(toPixels(line1->to, 96).y, 96);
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

TEST(ScrollRange, CountSliderRunsDownwardFromTop) {
    const ScrollRange& count = findElement("VScroll1")->scroll;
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
    const ScrollRange& red = findElement("HScroll1")->scroll;
    EXPECT_EQ(scrollSpan(red), 255);
    EXPECT_EQ(scrollPositionOf(red, 0), 0);
    EXPECT_EQ(scrollPositionOf(red, 200), 200);
    EXPECT_EQ(scrollPositionOf(red, 300), 255);
    EXPECT_EQ(scrollValueAt(red, 17), 17);
    EXPECT_EQ(scrollValueAt(red, -1), 0);
    EXPECT_EQ(scrollValueAt(red, 256), 255);
}

}  // namespace
}  // namespace tintwell::app::layout
