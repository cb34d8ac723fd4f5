// Win32 FileDialog: the system's open and save dialogs (GetOpenFileNameW, GetSaveFileNameW), owned
// by the main window.
//
// Implements platform/file_dialog.h. The dialogs get the initial folder and
// the filter and nothing else: no title, no default extension, no overwrite
// question, no check that an opened file exists. Paths up to 32767
// characters come back whole.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/file_dialog.h"

namespace tintwell::platform::win32 {

// The filter in the dialogs' form: each '|' becomes a zero, and the list
// ends with two zeros. "fades (*.fad)|*.fad|" gives "fades (*.fad)\0*.fad\0\0".
// The empty filter gives the empty text (no filter).
std::wstring dialogFilter(std::u16string_view filter);

class FileDialog final : public platform::FileDialog {
public:
    // owner: the window the dialogs belong to and disable while shown (may be null).
    explicit FileDialog(HWND owner) : owner_(owner) {}

    std::u16string showOpen(std::u16string_view initialFolder, std::u16string_view filter) override;
    std::u16string showSave(std::u16string_view initialFolder, std::u16string_view filter) override;

private:
    std::u16string show(bool save, std::u16string_view initialFolder, std::u16string_view filter);

    HWND owner_;
};

}  // namespace tintwell::platform::win32
