// The palette save and open commands (Label8 "save", Label9 "open") with the record and file buffer
// they share.
#include "palette/palette_files.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

namespace tintwell::palette {
namespace {

// A component read from a file, kept within 0..255.
int ClampComponent(std::int16_t value) { return std::clamp<int>(value, 0, 255); }

}  // namespace

PaletteFiles::PaletteFiles(PaletteEditor& editor, platform::FileDialog& CommonDialog1,
                           platform::FileStore& files, std::u16string programFolder)
    : editor_(editor),
      CommonDialog1_(CommonDialog1),
      files_(files),
      programFolder_(std::move(programFolder)) {}

std::u16string PaletteFiles::initialFolder() const {
    return programFolder_ + std::u16string(kFadesFolder);
}

std::optional<platform::FileError> PaletteFiles::Label8_Click() {
    std::array<form::ColorRef, kSwatchCount> colours{};
    for (int k = 1; k <= kSwatchCount; ++k)
        colours[static_cast<std::size_t>(k - 1)] = editor_.swatchColour(k);
    FillRecord(record_, colours, editor_.colourCount());

    const std::u16string path = CommonDialog1_.showSave(initialFolder(), kFadesFilter);
    if (path.empty()) return std::nullopt;

    helpa_ = BuildFileText(record_);
    auto error = files_.writeWhole(path, QuoteItem(helpa_));
    helpa_.clear();
    return error;
}

std::optional<platform::FileError> PaletteFiles::Label9_Click() {
    const std::u16string path = CommonDialog1_.showOpen(initialFolder(), kFadesFilter);
    if (path.empty()) return std::nullopt;

    helpa_.clear();
    auto content = files_.readPrefix(path, kMaxReadBytes);
    if (auto* error = std::get_if<platform::FileError>(&content)) return std::move(*error);
    helpa_ = ReadItems(std::get<std::string>(content));
    SplitIntoSlots(helpa_, record_);
    applyRecord();
    return std::nullopt;
}

void PaletteFiles::applyRecord() {
    for (int k = 1; k <= kSwatchCount; ++k) {
        const std::size_t first = 3 * static_cast<std::size_t>(k - 1);
        const auto red = SlotValue(record_[first]);
        const auto green = SlotValue(record_[first + 1]);
        const auto blue = SlotValue(record_[first + 2]);
        if (red && green && blue) {
            editor_.setSwatchColour(k,
                                    CombineComponents(ClampComponent(*red), ClampComponent(*green),
                                                      ClampComponent(*blue)));
        }
    }
    const auto count = SlotValue(record_[kCountSlot - 1]);
    if (count && *count >= 2 && *count <= 8) editor_.setColourCount(*count);
}

}  // namespace tintwell::palette
