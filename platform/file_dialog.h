// The file dialog: lets the user name a file to open or to save.
//
// The palette save and open commands show it, started in the program's
// "fades" folder and filtered to palette files. It is modal: it returns only
// when the user closes it.
#pragma once

#include <string>
#include <string_view>

namespace tintwell::platform {

class FileDialog {
public:
    virtual ~FileDialog() = default;

    // initialFolder: the folder the dialog starts in, as a full path ending
    // with a separator; when that folder does not exist the dialog starts
    // wherever it starts by itself, and it is never created.
    // filter: entries of a description and a pattern, each part followed by
    // '|', e.g. "fades (*.fad)|*.fad|".
    // Both showings give the full path of the file the user chose, exactly as
    // the user named it (no extension is added), or the empty text when the
    // user cancelled or the dialog could not be shown.

    // Shows the dialog for opening a file and waits until it closes.
    virtual std::u16string showOpen(std::u16string_view initialFolder,
                                    std::u16string_view filter) = 0;

    // Shows the dialog for saving a file and waits until it closes.
    virtual std::u16string showSave(std::u16string_view initialFolder,
                                    std::u16string_view filter) = 0;
};

}  // namespace tintwell::platform
