// File store on the standard library's files and std::filesystem (implements
// platform/file_store.h).
#include "platform/std/file_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>

namespace tintwell::platform::stdlib {
namespace {

namespace fs = std::filesystem;

// Attempts at finding an unused temporary name before giving up.
constexpr int kTempNameAttempts = 16;
// Symbolic links followed from the path given before giving up.
constexpr int kMaxLinkHops = 40;

FileError Error(FileErrorKind kind, std::u16string_view path, std::error_code reason) {
    return FileError{kind, std::u16string(path), reason};
}

// The reason the last failed stream operation left in errno, or fallback.
std::error_code LastReason(std::errc fallback) {
    const int code = errno;
    return code != 0 ? std::error_code(code, std::generic_category())
                     : std::make_error_code(fallback);
}

// The path for text; no value when the text cannot be a path (an unpaired
// surrogate, say).
std::optional<fs::path> ToPath(std::u16string_view text) {
    try {
        return fs::path(std::u16string(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A name beside target that no file has yet: ".<name>.<random hex>.tmp".
std::optional<fs::path> UnusedTempPath(const fs::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string suffix = ".";
        for (std::uint64_t bits = random(), k = 0; k < 16; ++k, bits >>= 4)
            suffix += kHex[bits & 15];
        suffix += ".tmp";
        fs::path name(".");
        name += target.filename().native();
        name += suffix;
        fs::path temp = target.parent_path() / name;
        std::error_code ec;
        if (fs::symlink_status(temp, ec).type() == fs::file_type::not_found) return temp;
    }
    return std::nullopt;
}

// The file that path names, following symbolic links (relative ones from
// the link's folder), so that a write replaces the file and keeps the links.
std::optional<fs::path> FollowLinks(fs::path path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::string, FileError> StdFileStore::readPrefix(std::u16string_view path,
                                                              std::size_t maxBytes) {
    const auto file = ToPath(path);
    if (!file)
        return Error(FileErrorKind::kOpen, path, std::make_error_code(std::errc::invalid_argument));
    std::error_code ec;
    const fs::file_status status = fs::status(*file, ec);
    if (fs::is_directory(status)) {
        return Error(FileErrorKind::kOpen, path, std::make_error_code(std::errc::is_a_directory));
    }
    // A pipe or a device could keep the reader waiting or never end: only
    // regular files are read.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return Error(FileErrorKind::kOpen, path,
                     std::make_error_code(std::errc::operation_not_supported));
    }
    errno = 0;
    std::ifstream in(*file, std::ios::binary);
    if (!in.is_open()) {
        return Error(FileErrorKind::kOpen, path, LastReason(std::errc::no_such_file_or_directory));
    }
    std::string bytes;
    char buffer[8192];
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - bytes.size());
        errno = 0;
        in.read(buffer, static_cast<std::streamsize>(wanted));
        if (in.bad()) return Error(FileErrorKind::kRead, path, LastReason(std::errc::io_error));
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (!in) break;  // end of file
    }
    return bytes;
}

std::optional<FileError> StdFileStore::writeWhole(std::u16string_view path,
                                                  std::string_view bytes) {
    const auto named = ToPath(path);
    if (!named || !named->has_filename()) {
        return Error(FileErrorKind::kOpen, path, std::make_error_code(std::errc::invalid_argument));
    }
    const auto target = FollowLinks(*named);
    if (!target) {
        return Error(FileErrorKind::kOpen, path,
                     std::make_error_code(std::errc::too_many_symbolic_link_levels));
    }
    std::error_code ec;
    const fs::file_status existing = fs::status(*target, ec);
    if (fs::exists(existing)) {
        if (fs::is_directory(existing)) {
            return Error(FileErrorKind::kOpen, path,
                         std::make_error_code(std::errc::is_a_directory));
        }
        // A device or pipe cannot be replaced by a file.
        if (!fs::is_regular_file(existing)) {
            return Error(FileErrorKind::kOpen, path,
                         std::make_error_code(std::errc::operation_not_supported));
        }
        // A file we may not write (read-only, locked) is refused, not replaced.
        // Opening for appending checks that and changes nothing.
        errno = 0;
        std::ofstream probe(*target, std::ios::binary | std::ios::app);
        if (!probe.is_open()) {
            return Error(FileErrorKind::kOpen, path, LastReason(std::errc::permission_denied));
        }
    }

    const auto temp = UnusedTempPath(*target);
    if (!temp)
        return Error(FileErrorKind::kOpen, path, std::make_error_code(std::errc::file_exists));
    errno = 0;
    std::ofstream out(*temp, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return Error(FileErrorKind::kOpen, path, LastReason(std::errc::permission_denied));
    }
    const auto failed = [&](std::error_code reason) {
        out.close();
        std::error_code ignored;
        fs::remove(*temp, ignored);
        return Error(FileErrorKind::kWrite, path, reason);
    };
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) return failed(LastReason(std::errc::io_error));
    errno = 0;
    out.close();
    if (!out) return failed(LastReason(std::errc::io_error));

    if (fs::exists(existing)) fs::permissions(*temp, existing.permissions(), ec);
    fs::rename(*temp, *target, ec);
    if (ec) return failed(ec);
    return std::nullopt;
}

std::vector<std::u16string> StdFileStore::listFiles(std::u16string_view folder) {
    std::vector<std::u16string> names;
    const auto path = ToPath(folder);
    if (!path) return names;
    std::error_code ec;
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().u16string());
    }
    return names;
}

}  // namespace tintwell::platform::stdlib
