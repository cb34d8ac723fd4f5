// In-memory file store for tests: files in a map, chosen paths that fail, and a record of every
// access.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/file_store.h"

namespace tintwell::platform::fake {

class FakeFileStore : public FileStore {
public:
    struct Read {
        std::u16string path;
        std::size_t maxBytes;
        friend bool operator==(const Read&, const Read&) = default;
    };
    struct Write {
        std::u16string path;
        std::string bytes;
        friend bool operator==(const Write&, const Write&) = default;
    };

    std::variant<std::string, FileError> readPrefix(std::u16string_view path,
                                                    std::size_t maxBytes) override {
        reads.push_back(Read{std::u16string(path), maxBytes});
        const std::u16string key(path);
        if (unreadable.contains(key)) {
            return FileError{FileErrorKind::kRead, key, std::make_error_code(std::errc::io_error)};
        }
        const auto it = files.find(key);
        if (it == files.end()) {
            return FileError{FileErrorKind::kOpen, key,
                             std::make_error_code(std::errc::no_such_file_or_directory)};
        }
        return it->second.substr(0, std::min(maxBytes, it->second.size()));
    }

    std::optional<FileError> writeWhole(std::u16string_view path, std::string_view bytes) override {
        writes.push_back(Write{std::u16string(path), std::string(bytes)});
        const std::u16string key(path);
        if (unwritable.contains(key)) {
            return FileError{FileErrorKind::kWrite, key,
                             std::make_error_code(std::errc::permission_denied)};
        }
        files[key] = std::string(bytes);
        return std::nullopt;
    }

    // The files whose path is folder, a '/' or '\\', and a name.
    std::vector<std::u16string> listFiles(std::u16string_view folder) override {
        std::vector<std::u16string> names;
        for (const auto& [path, content] : files) {
            if (path.size() > folder.size() + 1 && path.starts_with(folder) &&
                (path[folder.size()] == u'/' || path[folder.size()] == u'\\') &&
                path.find_first_of(u"/\\", folder.size() + 1) == std::u16string::npos) {
                names.push_back(path.substr(folder.size() + 1));
            }
        }
        return names;
    }

    std::map<std::u16string, std::string> files;  // path -> content
    std::set<std::u16string> unreadable;          // reads fail (kRead)
    std::set<std::u16string> unwritable;          // writes fail, the file keeps its content
    std::vector<Read> reads;                      // every read asked for, in order
    std::vector<Write> writes;                    // every write asked for, failed ones included
};

}  // namespace tintwell::platform::fake
