// File store on the standard library's files and std::filesystem (implements
// platform/file_store.h).
#pragma once

#include "platform/file_store.h"

namespace tintwell::platform::stdlib {

class StdFileStore : public FileStore {
public:
    // Opens the file, takes up to maxBytes from its start, and closes it.
    // A directory is a kOpen error; so is anything else that is not a regular
    // file (a pipe, a device), with the reason operation_not_supported.
    std::variant<std::string, FileError> readPrefix(std::u16string_view path,
                                                    std::size_t maxBytes) override;

    // Writes bytes to a new temporary file in the target's folder, closes it,
    // and only then renames it over the target (a rename within one folder
    // replaces the target in one step). On any failure the temporary file is
    // removed and the target keeps its old content. Symbolic links are
    // followed: the file they lead to is replaced and the links stay. An
    // existing target must be a regular file we may write (a read-only file,
    // a device or a pipe is refused, not replaced); the new file takes over
    // its permissions.
    std::optional<FileError> writeWhole(std::u16string_view path, std::string_view bytes) override;

    std::vector<std::u16string> listFiles(std::u16string_view folder) override;
};

}  // namespace tintwell::platform::stdlib
