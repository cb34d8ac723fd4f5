// What the end-to-end test programs (stand-in client, probe, driver) agree on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tintwell::e2e {

// COPYDATASTRUCT::dwData of a text command sent to the stand-in or the probe ("TWCM").
inline constexpr ULONG_PTR kCommandTag = 0x5457434D;

// Posted to the stand-in's main window with a number in wParam: the stand-in
// writes "marker <number>" to its log when it takes the message off its
// queue, so everything posted to its thread before has been handled.
inline constexpr UINT kMarkerMessage = WM_APP + 1;

// Class of the probe's control window.
inline constexpr char kProbeClass[] = "TintwellProbe";

// A window handle as it appears in logs and on command lines.
inline std::string handleText(HWND window) {
    char text[16];
    wsprintfA(text, "0x%lX",
              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window) & 0xFFFFFFFFu));
    return text;
}

// Accepts decimal or 0x-prefixed hexadecimal 32-bit handle values.
inline HWND parseHandle(const std::string& text) {
    const auto value = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

// Appends one line (a newline is added) to a file, so readers only see whole lines.
inline bool appendLine(const std::string& path, const std::string& line) {
    const HANDLE file =
        CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::string data = line + "\n";
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == data.size();
}

}  // namespace tintwell::e2e
