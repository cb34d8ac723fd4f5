// The file store: reads the start of a file and writes whole files safely.
//
// The palette commands keep palettes in small text files. Reading takes at
// most a given number of bytes from the start, so a huge or foreign file
// costs no more than that; writing never leaves a half-written file behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace tintwell::platform {

// What could not be done with a file.
enum class FileErrorKind {
    kOpen,   // the file could not be opened (or, for a write, created)
    kRead,   // it was opened but reading failed
    kWrite,  // writing, finishing or putting the new file in place failed
};

// A failed file operation: what failed, on which path, and the system's
// reason (may be empty when the system gave none).
struct FileError {
    FileErrorKind kind = FileErrorKind::kOpen;
    std::u16string path;
    std::error_code reason;
};

class FileStore {
public:
    virtual ~FileStore() = default;

    // The first bytes of the file at path, at most maxBytes of them (all of
    // a shorter file; an empty file gives the empty text), or the error.
    virtual std::variant<std::string, FileError> readPrefix(std::u16string_view path,
                                                            std::size_t maxBytes) = 0;

    // Makes the file at path hold exactly bytes, creating it when missing.
    // The new content is written completely before it replaces the old one:
    // on failure the error comes back and any file already at path is left
    // as it was. No value means the file now holds bytes.
    virtual std::optional<FileError> writeWhole(std::u16string_view path,
                                                std::string_view bytes) = 0;

    // The names (without the folder) of the regular files in folder, in no
    // particular order; empty when the folder is missing or cannot be read.
    virtual std::vector<std::u16string> listFiles(std::u16string_view folder) = 0;
};

}  // namespace tintwell::platform
