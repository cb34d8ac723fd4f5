// Tests of the Win32 FileStore in a temporary folder of the test prefix.
#include "platform/win32/file_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/text.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

class Win32FileStore : public ::testing::Test {
protected:
    std::u16string path(const std::wstring& name) const { return toU16(folder_.path() + name); }

    void put(const std::wstring& name, const std::string& bytes) {
        const HANDLE file = CreateFileW((folder_.path() + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }

    std::string content(const std::wstring& name) {
        auto read = store_.readPrefix(path(name), 1 << 24);
        return std::holds_alternative<std::string>(read) ? std::get<std::string>(read)
                                                         : "<unreadable>";
    }

    // The names in the folder, to show that no temporary file stays behind.
    std::set<std::wstring> names() const {
        std::set<std::wstring> found;
        WIN32_FIND_DATAW entry;
        const HANDLE search = FindFirstFileW((folder_.path() + L"*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (std::wstring(entry.cFileName) != L"." &&
                    std::wstring(entry.cFileName) != L"..") {
                    found.insert(entry.cFileName);
                }
            } while (FindNextFileW(search, &entry));
            FindClose(search);
        }
        return found;
    }

    testing::TempFolder folder_;
    FileStore store_;
};

TEST_F(Win32FileStore, ReadPrefixTakesAtMostMaxBytesFromTheStart) {
    std::string big(200000, '\0');
    for (std::size_t k = 0; k < big.size(); ++k) {
        big[k] = static_cast<char>('a' + k % 26);
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t maxBytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"cut", "abcdef", 3, "abc"},
        {"shorter than the cap", "abcdef", 100, "abcdef"},
        {"exactly the cap", "abcdef", 6, "abcdef"},
        {"no bytes wanted", "abcdef", 0, ""},
        {"empty file", "", 10, ""},
        {"bytes as they are", std::string("\"1\"\r\n\0\xFF", 7), 100,
         std::string("\"1\"\r\n\0\xFF", 7)},
        {"several chunks, cut", big, 150001, big.substr(0, 150001)},
        {"several chunks, whole", big, static_cast<std::size_t>(-1), big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(L"palette.fad", c.bytes);
        const auto read = store_.readPrefix(path(L"palette.fad"), c.maxBytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(std::get<std::string>(read), c.expected);
    }
}

TEST_F(Win32FileStore, ReadOfAMissingFileOrAFolderFailsToOpen) {
    for (const std::u16string& target :
         {path(L"missing.fad"), path(L"no folder\\x.fad"), toU16(folder_.path())}) {
        SCOPED_TRACE(std::string(target.begin(), target.end()));
        const auto read = store_.readPrefix(target, 10);
        ASSERT_TRUE(std::holds_alternative<FileError>(read));
        const FileError& error = std::get<FileError>(read);
        EXPECT_EQ(error.kind, FileErrorKind::kOpen);
        EXPECT_EQ(error.path, target);
        EXPECT_TRUE(error.reason);
    }
}

TEST_F(Win32FileStore, WriteWholeCreatesAndReplacesLeavingOnlyTheTarget) {
    const std::wstring name = L"palette \u00E9\u263A.fad";
    const std::string big(100000, 'z');
    for (const std::string& bytes :
         {std::string("first\r\n"), std::string("second, longer\r\n"), big, std::string()}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(store_.writeWhole(path(name), bytes).has_value());
        EXPECT_EQ(content(name), bytes);
        EXPECT_EQ(names(), std::set<std::wstring>{name});
    }
}

TEST_F(Win32FileStore, FailedWriteLeavesTheTargetAsItWas) {
    CreateDirectoryW((folder_.path() + L"sub").c_str(), nullptr);
    struct Case {
        const char* name;
        std::u16string target;
        std::function<bool()>
            before;                   // makes the write fail; false when the system does not let it
        std::function<void()> after;  // undoes that
    };
    // Whether the system refuses to write old.fad now.
    const auto refusesWriting = [this] {
        const HANDLE file = CreateFileW((folder_.path() + L"old.fad").c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        CloseHandle(file);
        return file == INVALID_HANDLE_VALUE;
    };
    const auto nothing = [] { return true; };
    HANDLE lock = INVALID_HANDLE_VALUE;
    const std::wstring old = folder_.path() + L"old.fad";
    const std::vector<Case> cases = {
        // (Wine running as root writes read-only files all the same.)
        {"read-only target", path(L"old.fad"),
         [&] {
             return SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY) && refusesWriting();
         },
         [&] { SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL); }},
        {"target opened by another program", path(L"old.fad"),
         [&] {
             lock = CreateFileW(old.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             return lock != INVALID_HANDLE_VALUE;
         },
         [&] { CloseHandle(lock); }},
        {"target is a folder", path(L"sub"), nothing, [] {}},
        {"missing folder", path(L"no folder\\new.fad"), nothing, [] {}},
        {"no file name", path(L"sub\\"), nothing, [] {}},
        {"empty path", u"", nothing, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(L"old.fad", "old content");
        const std::set<std::wstring> before = names();
        if (!c.before()) {
            c.after();
            std::printf("[   NOTE   ] %s: this system does not refuse the write; case left out\n",
                        c.name);
            continue;
        }
        const auto error = store_.writeWhole(c.target, "new content");
        c.after();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind, FileErrorKind::kOpen);
        EXPECT_EQ(error->path, c.target);
        EXPECT_TRUE(error->reason);
        EXPECT_EQ(content(L"old.fad"), "old content");
        EXPECT_EQ(names(), before);
    }
}

// The files of a folder, without its subfolders; a missing folder has none.
TEST_F(Win32FileStore, ListsTheFilesOfAFolder) {
    put(L"a.fad", "a");
    put(L"notes.txt", "");
    ASSERT_TRUE(CreateDirectoryW((folder_.path() + L"sub.fad").c_str(), nullptr));
    std::u16string where = toU16(folder_.path());
    where.pop_back();  // without the trailing separator
    std::vector<std::u16string> listed = store_.listFiles(where);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"a.fad", u"notes.txt"}));
    EXPECT_TRUE(store_.listFiles(where + u"\\missing").empty());
    EXPECT_TRUE(store_.listFiles(u"").empty());
}

// A pipe could keep the reader waiting: only files on a disk are read.
TEST_F(Win32FileStore, ReadOfAPipeIsRefused) {
    const std::wstring name = L"\\\\.\\pipe\\tintwell-file-store-test";
    const HANDLE pipe =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const auto read = store_.readPrefix(toU16(name), 100);
    CloseHandle(pipe);
    ASSERT_TRUE(std::holds_alternative<FileError>(read));
    EXPECT_EQ(std::get<FileError>(read).reason, std::errc::operation_not_supported);
}

}  // namespace
}  // namespace tintwell::platform::win32
