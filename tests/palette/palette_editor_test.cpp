// Tests of the palette editor: swatch selection, sliders, colour chooser, reset and the colour
// count.
#include "palette/palette_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/fake/colour_chooser.h"
#include "platform/fake/settings_store.h"

namespace tintwell::palette {
namespace {

using platform::fake::FakeSettingsStore;

class PaletteEditorTest : public ::testing::Test {
protected:
    // A colour with red 64, green 128, blue 255.
    static constexpr ColorRef kBlueish = 64 + 256 * 128 + 65536 * 255;

    std::array<bool, 8> selection() const {
        std::array<bool, 8> selected{};
        for (std::size_t k = 0; k < 8; ++k) selected[k] = form.co[k].selected;
        return selected;
    }
    std::array<int, 3> sliders() const {
        return {form.HScroll1.value(), form.HScroll2.value(), form.HScroll3.value()};
    }

    form::Form1 form;
    FakeSettingsStore settings;
    platform::fake::FakeColourChooser chooser;
    PaletteEditor editor{form, settings, chooser};
};

TEST_F(PaletteEditorTest, ClickingAnotherSwatchMovesSelectionAndSlidersKeepingBothColours) {
    editor.setSwatchColour(1, 0x0000FF);
    editor.setSwatchColour(3, kBlueish);

    editor.co_Click(3);

    EXPECT_EQ(selection(),
              (std::array<bool, 8>{false, false, true, false, false, false, false, false}));
    EXPECT_EQ(sliders(), (std::array<int, 3>{64, 128, 255}));
    EXPECT_EQ(form.Picture1, kBlueish);
    EXPECT_EQ(editor.swatchColour(3), kBlueish);   // written back in steps, ends as it was
    EXPECT_EQ(editor.swatchColour(1), 0x0000FFu);  // unselected before any slider moved
}

TEST_F(PaletteEditorTest, ClickingTheSelectedSwatchLeavesNoneAndSlidersThenMoveOnlyThePreview) {
    editor.setSwatchColour(1, kBlueish);
    editor.co_Click(1);
    EXPECT_EQ(selection(), (std::array<bool, 8>{}));
    EXPECT_EQ(sliders(), (std::array<int, 3>{0, 0, 0}));

    form.HScroll2.setValue(200);
    EXPECT_EQ(form.Picture1, 200u * 256);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(editor.swatchColour(k), k == 1 ? kBlueish : 0u) << k;

    editor.co_Click(1);  // from no selection, a click selects again
    EXPECT_TRUE(form.co[0].selected);
    EXPECT_EQ(form.Picture1, kBlueish);
}

TEST_F(PaletteEditorTest, SlidersWriteTheSelectedSwatchOnEveryChange) {
    editor.co_Click(2);
    form.HScroll1.setValue(10);
    EXPECT_EQ(editor.swatchColour(2), 10u);
    form.HScroll3.setValue(3);
    EXPECT_EQ(editor.swatchColour(2), 10u + 3 * 65536);
    EXPECT_EQ(form.Picture1, 10u + 3 * 65536);
    EXPECT_EQ(editor.swatchColour(1), 0u);
}

TEST_F(PaletteEditorTest, PickOpensAtThePreviewAndAppliesTheChosenColour) {
    form.HScroll1.setValue(5);  // co1 selected: preview and co1 are 5
    chooser.answers = {kBlueish};

    editor.Picture1_Click();

    EXPECT_EQ(chooser.shownWith, std::vector<ColorRef>{5});
    EXPECT_EQ(form.Picture1, kBlueish);
    EXPECT_EQ(sliders(), (std::array<int, 3>{64, 128, 255}));
    EXPECT_EQ(editor.swatchColour(1), kBlueish);
}

TEST_F(PaletteEditorTest, CancelledOrUnchangedPickChangesNothing) {
    // As after opening a palette file: the selected swatch differs from the sliders.
    form.HScroll1.setValue(5);
    editor.setSwatchColour(1, kBlueish);
    const std::vector<std::optional<ColorRef>> answers = {std::nullopt, ColorRef{5}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer ? "same colour chosen" : "cancelled");
        chooser.answers = {answer};
        editor.Picture1_Click();
        EXPECT_EQ(form.Picture1, 5u);
        EXPECT_EQ(sliders(), (std::array<int, 3>{5, 0, 0}));
        EXPECT_EQ(editor.swatchColour(1), kBlueish);
    }
}

TEST_F(PaletteEditorTest, ResetBlackensEverythingAndKeepsSelectionAndCount) {
    for (int k = 1; k <= 8; ++k) editor.setSwatchColour(k, kBlueish);
    form.HScroll2.setValue(77);  // also paints co1
    editor.setColourCount(6);
    editor.co_Click(1);  // leaves none selected
    settings.writes.clear();

    editor.Label10_Click();

    EXPECT_EQ(sliders(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(form.Picture1, 0u);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(editor.swatchColour(k), 0u) << k;
    EXPECT_EQ(selection(), (std::array<bool, 8>{}));
    EXPECT_EQ(editor.colourCount(), 6);
    EXPECT_TRUE(settings.writes.empty());
}

TEST_F(PaletteEditorTest, CountChangesShowAndStoreTheCountOnlyWhenItChanges) {
    editor.setColourCount(3);
    editor.setColourCount(3);
    EXPECT_EQ(form.Label3.caption, u"3");
    editor.setColourCount(9);  // the count stays within 2..8
    EXPECT_EQ(editor.colourCount(), 8);
    editor.setColourCount(1);
    EXPECT_EQ(editor.colourCount(), 2);
    EXPECT_EQ(form.Label3.caption, u"2");

    using Write = FakeSettingsStore::Write;
    const FakeSettingsStore::Address col{u"col", u"col", u"col"};
    EXPECT_EQ(settings.writes, (std::vector<Write>{{col, u"3"}, {col, u"8"}, {col, u"2"}}));

    editor.setLabel3Text(u"5");  // the text alone: no count change, nothing stored
    EXPECT_EQ(form.Label3.caption, u"5");
    EXPECT_EQ(editor.colourCount(), 2);
    EXPECT_EQ(settings.writes.size(), 3u);
}

TEST(PaletteEditor, TakesItsReactionsAwayWhenDestroyed) {
    form::Form1 form;
    FakeSettingsStore settings;
    platform::fake::FakeColourChooser chooser;
    { PaletteEditor editor(form, settings, chooser); }
    form.HScroll1.setValue(9);
    form.VScroll1.setValue(4);
    EXPECT_EQ(form.Picture1, 0u);
    EXPECT_TRUE(settings.writes.empty());
}

}  // namespace
}  // namespace tintwell::palette
