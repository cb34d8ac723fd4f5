// Windows, pumping and dialog-closing helpers shared by the Win32 service tests.
#include "tests/win32/test_windows.h"

#include <chrono>

namespace tintwell::platform::win32::testing {
namespace {

struct Closer {
    std::wstring className;
    std::function<void(HWND)> act;
    bool acted = false;
};

Closer* gCloser = nullptr;

BOOL CALLBACK findModal(HWND window, LPARAM found) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (IsWindowVisible(window) && gCloser != nullptr && gCloser->className == className) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK closerTick(HWND, UINT, UINT_PTR, DWORD) {
    if (gCloser == nullptr || gCloser->acted) {
        return;
    }
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &findModal, reinterpret_cast<LPARAM>(&found));
    if (found != nullptr) {
        gCloser->acted = true;
        gCloser->act(found);
    }
}

void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path + L"\\");
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

const char* registerClass(const char* className, WNDPROC proc) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = proc != nullptr ? proc : &DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);  // fails harmlessly when registered before
    return className;
}

TestWindow::TestWindow(const char* className, const char* text, HWND parent, DWORD style)
    : window_(CreateWindowExA(0, className, text,
                              parent != nullptr ? (style & ~WS_POPUP) | WS_CHILD : style, 10, 10,
                              200, 100, parent, nullptr, GetModuleHandleA(nullptr), nullptr)) {}

TestWindow::~TestWindow() {
    if (window_ != nullptr && IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

bool pumpUntil(const std::function<bool()>& done, double limitSeconds) {
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= limit) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return true;
}

void pumpFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, seconds + 1.0);
}

ModalCloser::ModalCloser(const wchar_t* className, std::function<void(HWND)> act) {
    gCloser = new Closer{className, std::move(act)};
    timer_ = SetTimer(nullptr, 0, 50, &closerTick);
}

ModalCloser::~ModalCloser() {
    KillTimer(nullptr, timer_);
    delete gCloser;
    gCloser = nullptr;
}

bool ModalCloser::acted() const { return gCloser != nullptr && gCloser->acted; }

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

DWORD endedProcessId() {
    wchar_t command[] = L"cmd.exe /c exit";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &child)) {
        return 0;
    }
    WaitForSingleObject(child.hProcess, 30000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return child.dwProcessId;
}

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, base);
    static int counter = 0;
    for (;;) {
        path_ = std::wstring(base) + L"tintwell-test-" + std::to_wstring(GetCurrentProcessId()) +
                L"-" + std::to_wstring(++counter) + L"\\";
        if (CreateDirectoryW(path_.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
}

TempFolder::~TempFolder() { removeTree(path_); }

}  // namespace tintwell::platform::win32::testing
