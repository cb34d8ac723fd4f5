// Win32 FileStore: CreateFileW, ReadFile, WriteFile and MoveFileExW (see file_store.h).
#include "platform/win32/file_store.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/text.h"

namespace tintwell::platform::win32 {
namespace {

// Bytes moved by one ReadFile or WriteFile call.
constexpr DWORD kChunk = 1 << 16;

// Attempts at finding an unused temporary name before giving up.
constexpr int kTempNameAttempts = 16;

FileError error(FileErrorKind kind, std::u16string_view path, std::error_code reason) {
    return FileError{kind, std::u16string(path), reason};
}

std::error_code lastError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// The path for the system, or no value when it cannot name a file.
std::optional<std::wstring> systemPath(std::u16string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    return toWideName(path);
}

// Where the file name starts: after the last separator or drive colon.
std::size_t nameStart(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

std::wstring hexText(std::uint64_t value) {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    for (int k = 0; k < 16; ++k, value >>= 4) {
        text += kHex[value & 15];
    }
    return text;
}

// A fresh value for each temporary name: the time, the process and a counter.
std::uint64_t uniqueNumber() {
    static std::atomic<std::uint64_t> counter{0};
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const std::uint64_t mixed = static_cast<std::uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull;
    return mixed ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^ counter.fetch_add(1);
}

// A new, empty file beside target, opened for writing, and its path; the
// error when none could be created.
std::variant<std::pair<UniqueFile, std::wstring>, std::error_code> createTempBeside(
    const std::wstring& target) {
    const std::size_t start = nameStart(target);
    const std::wstring folder = target.substr(0, start);
    const std::wstring name = target.substr(start);
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::wstring temp = folder + L"." + name + L"." + hexText(uniqueNumber()) + L".tmp";
        UniqueFile file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            return std::pair{std::move(file), std::move(temp)};
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            return std::error_code(static_cast<int>(code), std::system_category());
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

// Whether an existing file at path may be replaced; the reason when not.
// No file at path is no obstacle.
std::optional<std::error_code> replaceObstacle(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;  // missing, or unreachable: creating the temporary file tells
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    // Opening for writing, without truncating, checks read-only files and
    // other programs' locks and changes nothing.
    const UniqueFile probe(CreateFileW(path.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe) {
        return lastError();
    }
    return std::nullopt;
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), wanted, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::variant<std::string, FileError> FileStore::readPrefix(std::u16string_view path,
                                                           std::size_t maxBytes) {
    const auto file = systemPath(path);
    if (!file) {
        return error(FileErrorKind::kOpen, path, std::make_error_code(std::errc::invalid_argument));
    }
    const UniqueFile input(CreateFileW(file->c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!input) {
        return error(FileErrorKind::kOpen, path, lastError());
    }
    // A pipe or a device could keep the reader waiting or never end: only
    // files on a disk are read.
    if (GetFileType(input.get()) != FILE_TYPE_DISK) {
        return error(FileErrorKind::kOpen, path,
                     std::make_error_code(std::errc::operation_not_supported));
    }
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(input.get(), &size) && size.QuadPart > 0) {
        bytes.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(size.QuadPart), maxBytes)));
    }
    while (bytes.size() < maxBytes) {
        const std::size_t done = bytes.size();
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(maxBytes - done, kChunk));
        bytes.resize(done + wanted);
        DWORD got = 0;
        if (!ReadFile(input.get(), bytes.data() + done, wanted, &got, nullptr)) {
            return error(FileErrorKind::kRead, path, lastError());
        }
        bytes.resize(done + got);
        if (got == 0) {
            break;  // end of file
        }
    }
    return bytes;
}

std::optional<FileError> FileStore::writeWhole(std::u16string_view path, std::string_view bytes) {
    const auto target = systemPath(path);
    if (!target || nameStart(*target) == target->size()) {
        return error(FileErrorKind::kOpen, path, std::make_error_code(std::errc::invalid_argument));
    }
    if (const auto obstacle = replaceObstacle(*target)) {
        return error(FileErrorKind::kOpen, path, *obstacle);
    }
    auto created = createTempBeside(*target);
    if (const auto* reason = std::get_if<std::error_code>(&created)) {
        return error(FileErrorKind::kOpen, path, *reason);
    }
    auto& [temp, tempPath] = std::get<0>(created);
    const auto failed = [&](std::error_code reason) {
        temp.reset();
        DeleteFileW(tempPath.c_str());
        return error(FileErrorKind::kWrite, path, reason);
    };
    if (!writeAll(temp.get(), bytes) || !FlushFileBuffers(temp.get())) {
        return failed(lastError());
    }
    if (!closeFile(temp)) {
        return failed(lastError());
    }
    if (!MoveFileExW(tempPath.c_str(), target->c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return failed(lastError());
    }
    return std::nullopt;
}

std::vector<std::u16string> FileStore::listFiles(std::u16string_view folder) {
    std::vector<std::u16string> names;
    const auto name = toWideName(folder);
    if (!name || name->empty()) return names;
    const std::wstring pattern = *name + L"\\*";
    WIN32_FIND_DATAW found{};
    const UniqueFileSearch search(FindFirstFileW(pattern.c_str(), &found));
    if (!search) return names;
    do {
        constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
        if ((found.dwFileAttributes & kNotAFile) == 0) names.push_back(toU16(found.cFileName));
    } while (FindNextFileW(search.get(), &found));
    return names;
}

}  // namespace tintwell::platform::win32
