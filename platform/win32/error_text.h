// Win32 ErrorText: the system's message for an error code, from FormatMessageW.
//
// Implements platform/error_text.h. A system error (system_category, a Win32
// error code) is described by FormatMessageW from the system's message table
// in the user's language, inserts left as they are and the trailing line
// break removed; a code without a message reads "Error <number>". Errors of
// other categories (the C library's errno values) keep the runtime's own
// text, read in the ANSI code page.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/error_text.h"

namespace tintwell::platform::win32 {

// The system's message for a Win32 error code, without its trailing line
// break; no value when the system has none. language 0 asks for the user's
// language (with the system's fallbacks).
std::optional<std::wstring> systemMessage(DWORD code, DWORD language = 0);

class ErrorText final : public platform::ErrorText {
public:
    std::u16string describe(std::error_code error) const override;
};

}  // namespace tintwell::platform::win32
