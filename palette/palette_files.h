// The palette save and open commands (Label8 "save", Label9 "open") with the record and file buffer
// they share.
//
// Both commands show the file dialog in the "fades" folder beside the
// program, filtered to palette files. The record lives as long as this
// object, which lives as long as the program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "palette/palette_editor.h"
#include "palette/palette_format.h"
#include "platform/file_dialog.h"
#include "platform/file_store.h"

namespace tintwell::palette {

// The dialog settings of both commands, made anew before each showing.
inline constexpr std::u16string_view kFadesFolder = u"\\fades\\";  // after the program folder
inline constexpr std::u16string_view kFadesFilter = u"fades (*.fad)|*.fad|";

class PaletteFiles {
public:
    // programFolder: the folder of the program's executable, without a
    // trailing separator. editor, CommonDialog1 and files must outlive this.
    PaletteFiles(PaletteEditor& editor, platform::FileDialog& CommonDialog1,
                 platform::FileStore& files, std::u16string programFolder);

    // Save: fills the record from the palette (even when the dialog is then
    // cancelled), shows the save dialog and writes the file under exactly the
    // name given. A cancel touches no file. A failed write comes back as the
    // error; an existing file then keeps its content.
    std::optional<platform::FileError> Label8_Click();

    // Open: shows the open dialog, reads the file into the buffer, splits it
    // into the record and applies the record: swatch K takes slots 3K-2..3K
    // when all three are numbers (each clamped into 0..255), the count takes
    // slot 25 when it is 2..8. A cancel changes nothing; so does a file that
    // cannot be read, which comes back as the error.
    std::optional<platform::FileError> Label9_Click();

    const PaletteRecord& record() const { return record_; }

private:
    std::u16string initialFolder() const;

    PaletteEditor& editor_;
    platform::FileDialog& CommonDialog1_;
    platform::FileStore& files_;
    std::u16string programFolder_;
    PaletteRecord record_ = InitialRecord();
};

}  // namespace tintwell::palette
