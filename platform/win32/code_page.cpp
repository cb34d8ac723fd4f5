// Win32 CodePage: conversions in the system's ANSI code page (see code_page.h).
#include "platform/win32/code_page.h"

#include "platform/win32/text.h"

namespace tintwell::platform::win32 {

std::string CodePage::fromUnicode(std::u16string_view text) const { return toAnsiCodePage(text); }

std::u16string CodePage::toUnicode(std::string_view bytes) const { return fromAnsiCodePage(bytes); }

}  // namespace tintwell::platform::win32
