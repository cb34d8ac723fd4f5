// Win32 FileDialog: GetOpenFileNameW and GetSaveFileNameW (see file_dialog.h).
#include "platform/win32/file_dialog.h"

#include <commdlg.h>

#include <optional>
#include <string_view>

#include "platform/win32/text.h"

namespace tintwell::platform::win32 {
namespace {

// Room for the longest path the system accepts, and its terminating zero.
constexpr DWORD kPathCapacity = 32768;

}  // namespace

std::wstring dialogFilter(std::u16string_view filter) {
    if (filter.empty()) {
        return {};
    }
    std::wstring entries = toWide(filter);
    for (wchar_t& c : entries) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    if (entries.back() != L'\0') {
        entries += L'\0';
    }
    entries += L'\0';
    return entries;
}

std::u16string FileDialog::showOpen(std::u16string_view initialFolder, std::u16string_view filter) {
    return show(false, initialFolder, filter);
}

std::u16string FileDialog::showSave(std::u16string_view initialFolder, std::u16string_view filter) {
    return show(true, initialFolder, filter);
}

std::u16string FileDialog::show(bool save, std::u16string_view initialFolder,
                                std::u16string_view filter) {
    const std::wstring filterList = dialogFilter(filter);
    // A folder that cannot be named to the system is left out, as a missing one.
    const std::optional<std::wstring> folder = toWideName(initialFolder);
    std::wstring path(kPathCapacity, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filterList.empty() ? nullptr : filterList.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrInitialDir = folder && !folder->empty() ? folder->c_str() : nullptr;
    dialog.Flags = OFN_EXPLORER;

    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) {
        return {};
    }
    return toU16(std::wstring_view(path.c_str()));
}

}  // namespace tintwell::platform::win32
