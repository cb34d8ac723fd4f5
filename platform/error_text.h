// The system's own words for an error: the text the user reads when a file could not be opened,
// read or written.
//
// Errors reach the program as std::error_code values from the platform's
// services (FileError::reason). Their category says whose numbering they
// use: the system's (system_category: on Windows the Win32 error codes) or
// the C library's (generic_category, errno values).
#pragma once

#include <string>
#include <system_error>

namespace tintwell::platform {

class ErrorText {
public:
    virtual ~ErrorText() = default;

    // The system's description of the error, in the user's language, as one
    // or more sentences without a trailing line break. Never empty for an
    // error: when the system has no words for it, a text that names its
    // number. The empty text for no error (a value of 0).
    virtual std::u16string describe(std::error_code error) const = 0;
};

}  // namespace tintwell::platform
