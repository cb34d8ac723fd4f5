// The palette editor: swatches, colour sliders, preview, colour chooser, reset and the colour
// count.
#include "palette/palette_editor.h"

#include <utility>

namespace tintwell::palette {

Palette PaletteEditor::palette() const {
    Palette palette;
    for (int k = 1; k <= kSwatchCount; ++k)
        palette.colours[static_cast<std::size_t>(k - 1)] = swatchColour(k);
    palette.count = colourCount();
    return palette;
}

void PaletteEditor::setPalette(const Palette& palette) {
    for (int k = 1; k <= kSwatchCount; ++k)
        setSwatchColour(k, palette.colours[static_cast<std::size_t>(k - 1)]);
    setColourCount(palette.count);
}

PaletteEditor::PaletteEditor(form::Form1& form, platform::SettingsStore& settings,
                             platform::ColourChooser& blahz)
    : form_(form), settings_(settings), blahz_(blahz) {
    form_.HScroll1.setOnChange([this] { colourSliderReaction(); });
    form_.HScroll2.setOnChange([this] { colourSliderReaction(); });
    form_.HScroll3.setOnChange([this] { colourSliderReaction(); });
    form_.VScroll1.setOnChange([this] { VScroll1_Change(); });
}

PaletteEditor::~PaletteEditor() {
    form_.HScroll1.setOnChange({});
    form_.HScroll2.setOnChange({});
    form_.HScroll3.setOnChange({});
    form_.VScroll1.setOnChange({});
}

void PaletteEditor::co_Click(int k) {
    if (k < 1 || k > kSwatchCount) return;
    form::Swatch& clicked = form_.co[static_cast<std::size_t>(k - 1)];
    if (clicked.selected) {
        clicked.selected = false;
        return;
    }
    clicked.selected = true;
    for (form::Swatch& other : form_.co) {
        if (&other != &clicked) other.selected = false;
    }
    moveSlidersTo(clicked.colour);
}

void PaletteEditor::Picture1_Click() {
    form_.Picture1 = blahz_.chooseColour(form_.Picture1);
    moveSlidersTo(form_.Picture1);
}

void PaletteEditor::Label10_Click() {
    form_.HScroll1.setValue(0);
    form_.HScroll2.setValue(0);
    form_.HScroll3.setValue(0);
    for (form::Swatch& swatch : form_.co) swatch.colour = 0;
}

ColorRef PaletteEditor::swatchColour(int k) const {
    if (k < 1 || k > kSwatchCount) return 0;
    return form_.co[static_cast<std::size_t>(k - 1)].colour;
}

void PaletteEditor::setSwatchColour(int k, ColorRef colour) {
    if (k < 1 || k > kSwatchCount) return;
    form_.co[static_cast<std::size_t>(k - 1)].colour = colour;
}

int PaletteEditor::colourCount() const { return form_.VScroll1.value(); }

void PaletteEditor::setColourCount(int count) { form_.VScroll1.setValue(count); }

void PaletteEditor::setLabel3Text(std::u16string text) { form_.Label3.caption = std::move(text); }

void PaletteEditor::colourSliderReaction() {
    form_.Picture1 =
        CombineComponents(form_.HScroll1.value(), form_.HScroll2.value(), form_.HScroll3.value());
    for (form::Swatch& swatch : form_.co) {
        if (swatch.selected) swatch.colour = form_.Picture1;
    }
}

void PaletteEditor::VScroll1_Change() {
    const std::string digits = std::to_string(form_.VScroll1.value());
    form_.Label3.caption.assign(digits.begin(), digits.end());
    settings_.saveSetting(kCountApplication, kCountSection, kCountKey, form_.Label3.caption);
}

void PaletteEditor::moveSlidersTo(ColorRef colour) {
    const Rgb rgb = SplitComponents(colour);  // all three taken before any slider moves
    form_.HScroll1.setValue(rgb.red);
    form_.HScroll2.setValue(rgb.green);
    form_.HScroll3.setValue(rgb.blue);
}

}  // namespace tintwell::palette
