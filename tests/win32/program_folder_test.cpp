// Tests of the program folder helper, with the test program as the running program.
#include "platform/win32/program_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace tintwell::platform::win32 {
namespace {

TEST(Win32ProgramFolder, IsTheExecutablesFolderWithoutATrailingSeparator) {
    const std::optional<std::wstring> folder = programFolder();
    ASSERT_TRUE(folder);
    ASSERT_FALSE(folder->empty());
    EXPECT_NE(folder->back(), L'\\');
    const DWORD attributes = GetFileAttributesW(folder->c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // The executable itself is a file beside the program.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring path(self);
    const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    EXPECT_EQ(besideProgram(name), path);
    EXPECT_NE(GetFileAttributesW(besideProgram(name)->c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace tintwell::platform::win32
