// Entry point of the Win32 service tests; "--exit-now" makes the program a child that ends through
// AppExit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/app_exit.h"

namespace tintwell::platform::win32 {
namespace {

constexpr char kExitNow[] = "--exit-now";

// Code the child returns when exitNow() came back after all.
constexpr int kReturnedFromExit = 3;

TEST(Win32AppExit, EndsTheProcessAtOnceWithCodeZero) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --exit-now";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
}

}  // namespace
}  // namespace tintwell::platform::win32

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], tintwell::platform::win32::kExitNow) == 0) {
        tintwell::platform::win32::AppExit().exitNow();
        return tintwell::platform::win32::kReturnedFromExit;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
