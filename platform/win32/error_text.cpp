// Win32 ErrorText: FormatMessageW for system errors (see error_text.h).
#include "platform/win32/error_text.h"

#include <string_view>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/text.h"

namespace tintwell::platform::win32 {

std::optional<std::wstring> systemMessage(DWORD code, DWORD language) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const UniqueLocal owned(buffer);
    if (length == 0 || buffer == nullptr) {
        return std::nullopt;
    }
    std::wstring_view text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return std::wstring(text);
}

std::u16string ErrorText::describe(std::error_code error) const {
    if (!error) {
        return {};
    }
    if (error.category() == std::system_category()) {
        const DWORD code = static_cast<DWORD>(error.value());
        if (const std::optional<std::wstring> message = systemMessage(code)) {
            return toU16(*message);
        }
        const std::string number = std::to_string(code);
        return u"Error " + std::u16string(number.begin(), number.end());
    }
    return fromAnsiCodePage(error.message());
}

}  // namespace tintwell::platform::win32
