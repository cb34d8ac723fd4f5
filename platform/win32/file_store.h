// Win32 FileStore: reads file prefixes and replaces whole files through a temporary file beside the
// target.
//
// Implements platform/file_store.h with CreateFileW and friends, so paths are
// full Unicode. A write goes to a new file with a unique name in the
// target's folder (".<name>.<hex>.tmp"), is flushed to the disk and closed,
// and only then moved over the target with MoveFileExW; on any failure the
// temporary file is deleted and the target keeps its old content. An
// existing target must be a file that may be written: a read-only or locked
// one is refused (kOpen), not replaced. Errors carry the system's error code.
#pragma once

#include "platform/file_store.h"

namespace tintwell::platform::win32 {

class FileStore final : public platform::FileStore {
public:
    std::variant<std::string, FileError> readPrefix(std::u16string_view path,
                                                    std::size_t maxBytes) override;
    std::optional<FileError> writeWhole(std::u16string_view path, std::string_view bytes) override;
    // FindFirstFileW and FindNextFileW.
    std::vector<std::u16string> listFiles(std::u16string_view folder) override;
};

}  // namespace tintwell::platform::win32
