// Win32 Console: the command's standard streams that are console windows (see ../console.h).
//
// Implements Console with GetStdHandle, GetConsoleMode (a stream is a console when it has a
// console mode), WriteConsoleW, ReadConsoleW, SetConsoleMode with
// ENABLE_VIRTUAL_TERMINAL_PROCESSING and SetConsoleCtrlHandler, all in kernel32 since
// Windows 2000; a console before Windows 10 refuses that mode.
#pragma once

#include <array>

#include "tools/tintwell-fade/console.h"

namespace tintwell::tools::win32 {

class Win32Console final : public Console {
public:
    // Looks at the process's three standard handles.
    Win32Console();
    // Puts back the output modes that enableEscapes changed (also when Ctrl+C
    // or Ctrl+Break ends the process, through a console control handler).
    ~Win32Console() override;
    Win32Console(const Win32Console&) = delete;
    Win32Console& operator=(const Win32Console&) = delete;

    bool isConsole(StandardStream stream) const override;
    bool writeText(StandardStream stream, std::u16string_view text,
                   std::error_code& error) override;
    std::ptrdiff_t readText(char16_t* units, std::size_t size, std::error_code& error) override;
    bool enableEscapes(StandardStream stream) override;

    // Sets the changed output modes back to what they were.
    void putBack();

private:
    struct Stream {
        void* handle = nullptr;  // HANDLE
        bool console = false;
        unsigned long mode = 0;  // the console mode found at the start
        bool changed = false;    // set to mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING
    };
    std::array<Stream, 3> streams_;
};

}  // namespace tintwell::tools::win32
