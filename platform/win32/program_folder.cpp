// The folder of the running program's executable, from GetModuleFileNameW (see program_folder.h).
#include "platform/win32/program_folder.h"

#include <windows.h>

#include <algorithm>

namespace tintwell::platform::win32 {
namespace {

// The longest path the system hands out, with its terminating zero.
constexpr std::size_t kLongestPath = 32768;

std::optional<std::wstring> programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A path that fills the buffer was cut (Windows XP says so only by
        // the length); a larger buffer tells.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= kLongestPath) {
            return std::nullopt;
        }
        path.resize(std::min(path.size() * 2, kLongestPath));
    }
}

}  // namespace

std::optional<std::wstring> programFolder() {
    std::optional<std::wstring> path = programPath();
    if (!path) {
        return std::nullopt;
    }
    const std::size_t separator = path->find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return std::nullopt;
    }
    path->resize(separator);
    return path;
}

std::optional<std::wstring> besideProgram(std::wstring_view fileName) {
    std::optional<std::wstring> folder = programFolder();
    if (!folder) {
        return std::nullopt;
    }
    folder->append(L"\\").append(fileName);
    return folder;
}

}  // namespace tintwell::platform::win32
