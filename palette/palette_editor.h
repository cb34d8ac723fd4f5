// The palette editor: swatches, colour sliders, preview, colour chooser, reset and the colour
// count.
//
// The palette has no storage of its own: it is the state of Form1's elements
// (co1..co8, HScroll1..HScroll3, Picture1, VScroll1, Label3). The editor
// holds the form and the services its reactions use, sets the reactions of
// the four scroll bars while it lives, and offers the operations the other
// parts of the program use on the palette.
#pragma once

#include <string>
#include <string_view>

#include "form/form1.h"
#include "palette/palette.h"
#include "platform/colour_chooser.h"
#include "platform/settings_store.h"

namespace tintwell::palette {

using form::kSwatchCount;

// Where the colour count is kept between runs: application, section, key.
inline constexpr std::u16string_view kCountApplication = u"col";
inline constexpr std::u16string_view kCountSection = u"col";
inline constexpr std::u16string_view kCountKey = u"col";

class PaletteEditor {
public:
    // Sets the change reactions of HScroll1..HScroll3 (colour sliders) and
    // VScroll1 (count) on form; blahz is the colour chooser, settings the
    // store the count is written to. All three must outlive the editor.
    PaletteEditor(form::Form1& form, platform::SettingsStore& settings,
                  platform::ColourChooser& blahz);
    // Removes the reactions it set.
    ~PaletteEditor();
    PaletteEditor(const PaletteEditor&) = delete;
    PaletteEditor& operator=(const PaletteEditor&) = delete;

    // Click on swatch k (1..8 for co1..co8; any other k does nothing). On
    // the selected swatch: unselects it, nothing else. Otherwise selects it
    // alone and moves the sliders to its colour, red then green then blue.
    void co_Click(int k);
    // Click on the preview: the colour chooser opens at the preview colour;
    // the preview takes the colour it reports and the sliders follow.
    void Picture1_Click();
    // "reset col.": sliders to 0 (preview and selected swatch turn black),
    // then all eight swatches black; selection and count unchanged.
    void Label10_Click();

    // Colour of swatch k (1..8); 0 for any other k.
    ColorRef swatchColour(int k) const;
    // Sets the colour of swatch k (1..8; any other k does nothing) and nothing
    // else: sliders, preview and selection stay.
    void setSwatchColour(int k, ColorRef colour);
    // The colour count, 2..8.
    int colourCount() const;
    // Sets the count (kept within 2..8); when it changes, the count reaction
    // shows it in Label3 and stores it.
    void setColourCount(int count);
    // The palette as the swatches and the count hold it now.
    Palette palette() const;
    // Sets the colours of all eight swatches (as setSwatchColour does) and
    // then the count (as setColourCount does).
    void setPalette(const Palette& palette);
    // Sets Label3's caption only.
    void setLabel3Text(std::u16string text);

private:
    // HScroll1..HScroll3: the preview takes the sliders' colour, and so does
    // the selected swatch, if any.
    void colourSliderReaction();
    // VScroll1: Label3 shows the count, which is then stored.
    void VScroll1_Change();
    // Moves HScroll1, HScroll2, HScroll3 in turn to colour's components.
    void moveSlidersTo(ColorRef colour);

    form::Form1& form_;
    platform::SettingsStore& settings_;
    platform::ColourChooser& blahz_;
};

}  // namespace tintwell::palette
