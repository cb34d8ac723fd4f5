// Windows, pumping and dialog-closing helpers shared by the Win32 service tests.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tintwell::platform::win32::testing {

// Registers (once) a window class whose procedure is DefWindowProcA, or proc.
const char* registerClass(const char* className, WNDPROC proc = nullptr);

// A window of the calling thread, destroyed with the object: a child window
// when it has a parent, otherwise a top-level one of the given style.
class TestWindow {
public:
    TestWindow(const char* className, const char* text, HWND parent = nullptr,
               DWORD style = WS_POPUP);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

// Handles the calling thread's messages until done() holds or limitSeconds
// have passed (a safety limit, not a measure); returns done().
bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 20.0);

// Handles the calling thread's messages for the given time.
void pumpFor(double seconds);

// While a modal loop runs on this thread, waits for a visible top-level
// window of the given class ("#32770" for dialogs, "#32768" for menus),
// then runs act on it once. Arm it before opening the modal window; the
// destructor stops waiting.
class ModalCloser {
public:
    ModalCloser(const wchar_t* className, std::function<void(HWND)> act);
    ~ModalCloser();
    ModalCloser(const ModalCloser&) = delete;
    ModalCloser& operator=(const ModalCloser&) = delete;
    bool acted() const;

private:
    UINT_PTR timer_;
};

// The text of a window, as wide text.
std::wstring windowText(HWND window);

// The id of a process that has ended (a child started and waited for); 0 when none could be
// started.
DWORD endedProcessId();

// A folder of its own under the temporary folder, removed with everything
// in it by the destructor; path() ends with a backslash.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

}  // namespace tintwell::platform::win32::testing
