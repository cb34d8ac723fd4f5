// The palette save and open commands (Label8 "save", Label9 "open") with the record and file buffer
// they share.
#include "palette/palette_files.h"

#include <utility>
#include <variant>

namespace tintwell::palette {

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
    // Kept: the record is refilled before the dialog shows, even when it is
    // then cancelled; a later open of a short file takes the rest from it.
    FillRecord(record_, editor_.palette());

    const std::u16string path = CommonDialog1_.showSave(initialFolder(), kFadesFilter);
    if (path.empty()) return std::nullopt;

    return files_.writeWhole(path, QuoteItem(BuildFileText(record_)));
}

std::optional<platform::FileError> PaletteFiles::Label9_Click() {
    const std::u16string path = CommonDialog1_.showOpen(initialFolder(), kFadesFilter);
    if (path.empty()) return std::nullopt;

    auto content = files_.readPrefix(path, kMaxReadBytes);
    if (auto* error = std::get_if<platform::FileError>(&content)) return std::move(*error);
    // Kept: slots the file does not reach keep what the last save or open
    // left in them, so a short file takes the rest of an earlier palette.
    SplitIntoSlots(ReadItems(std::get<std::string>(content)), record_);
    editor_.setPalette(ApplyRecord(record_, editor_.palette()));
    return std::nullopt;
}

}  // namespace tintwell::palette
