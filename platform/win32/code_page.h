// Win32 CodePage: the system's ANSI code page, through the text conversions of text.h.
//
// Implements platform/code_page.h. A character without an exact counterpart
// in the code page becomes '?': no look-alike is substituted (so no
// full-width '<' turns into a markup '<'). Texts longer than INT_MAX units or
// bytes are converted up to that length.
#pragma once

#include "platform/code_page.h"

namespace tintwell::platform::win32 {

class CodePage final : public platform::CodePage {
public:
    std::string fromUnicode(std::u16string_view text) const override;
    std::u16string toUnicode(std::string_view bytes) const override;
};

}  // namespace tintwell::platform::win32
