// Win32 Console: WriteConsoleW, ReadConsoleW and the console's escape processing (see console.h).
#include "tools/tintwell-fade/win32/console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace tintwell::tools::win32 {
namespace {

std::error_code LastError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// The most units asked of one ReadConsoleW (a typed line is far shorter).
constexpr std::size_t kMaxRead = 8192;

// The console whose modes are to be put back when Ctrl+C or Ctrl+Break ends
// the process (the handler runs on a thread of its own; destructors do not run).
std::atomic<Win32Console*> gChanged{nullptr};

BOOL WINAPI PutBackOnBreak(DWORD) {
    if (Win32Console* console = gChanged.load()) console->putBack();
    return FALSE;  // and let the default handling end the process
}

}  // namespace

Win32Console::Win32Console() {
    const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (std::size_t k = 0; k < streams_.size(); ++k) {
        Stream& stream = streams_[k];
        stream.handle = GetStdHandle(ids[k]);
        DWORD mode = 0;
        stream.console = stream.handle != nullptr && stream.handle != INVALID_HANDLE_VALUE &&
                         GetConsoleMode(stream.handle, &mode) != 0;
        stream.mode = mode;
    }
}

Win32Console::~Win32Console() {
    if (gChanged.load() == this) {
        SetConsoleCtrlHandler(PutBackOnBreak, FALSE);
        gChanged.store(nullptr);
    }
    putBack();
}

void Win32Console::putBack() {
    for (const Stream& stream : streams_) {
        if (stream.changed) SetConsoleMode(stream.handle, stream.mode);
    }
}

bool Win32Console::isConsole(StandardStream stream) const {
    return streams_[static_cast<std::size_t>(stream)].console;
}

bool Win32Console::writeText(StandardStream which, std::u16string_view text,
                             std::error_code& error) {
    const Stream& stream = streams_[static_cast<std::size_t>(which)];
    while (!text.empty()) {
        DWORD wrote = 0;
        if (WriteConsoleW(stream.handle, text.data(), static_cast<DWORD>(text.size()), &wrote,
                          nullptr) == 0) {
            error = LastError();
            return false;
        }
        if (wrote == 0) {
            error = std::make_error_code(std::errc::io_error);
            return false;
        }
        text.remove_prefix(std::min<std::size_t>(wrote, text.size()));
    }
    return true;
}

std::ptrdiff_t Win32Console::readText(char16_t* units, std::size_t size, std::error_code& error) {
    const Stream& stream = streams_[static_cast<std::size_t>(StandardStream::kInput)];
    DWORD got = 0;
    if (ReadConsoleW(stream.handle, units, static_cast<DWORD>(std::min(size, kMaxRead)), &got,
                     nullptr) == 0) {
        error = LastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool Win32Console::enableEscapes(StandardStream which) {
    Stream& stream = streams_[static_cast<std::size_t>(which)];
    if ((stream.mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 || stream.changed) return true;
    if (SetConsoleMode(stream.handle, stream.mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        return false;
    }
    stream.changed = true;
    if (gChanged.load() == nullptr) {
        gChanged.store(this);
        if (SetConsoleCtrlHandler(PutBackOnBreak, TRUE) == 0) gChanged.store(nullptr);
    }
    return true;
}

}  // namespace tintwell::tools::win32
