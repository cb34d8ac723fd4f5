// DLLs loaded from the system folder by full path (see system_library.h).
#include "platform/win32/system_library.h"

#include <string>

namespace tintwell::platform::win32 {

UniqueModule loadSystemLibrary(std::wstring_view fileName) {
    // LOAD_LIBRARY_SEARCH_SYSTEM32 is unknown to Windows XP and to Windows 7
    // without its update: the full path works everywhere.
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
    if (length == 0 || length >= path.size()) {
        return {};
    }
    path.resize(length);
    path.append(L"\\").append(fileName);
    return UniqueModule(LoadLibraryW(path.c_str()));
}

}  // namespace tintwell::platform::win32
