// Tests of the Win32 ErrorText: the system's own messages, whole and in UTF-16.
#include "platform/win32/error_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/win32/text.h"

namespace tintwell::platform::win32 {
namespace {

bool endsInLineBreakOrSpace(const std::u16string& text) {
    return !text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ');
}

// The system's text for code in the default language, read here with FormatMessageW into a
// buffer of our own, then cut before the line break and spaces it ends with.
std::u16string formattedByTheSystem(DWORD code) {
    wchar_t raw[1024] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, raw, 1024, nullptr);
    while (length > 0 &&
           (raw[length - 1] == L'\r' || raw[length - 1] == L'\n' || raw[length - 1] == L' ')) {
        --length;
    }
    return std::u16string(raw, raw + length);
}

TEST(Win32ErrorText, SystemErrorsInTheSystemsWordsWithoutTheLineBreak) {
    const ErrorText errorText;
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
        SCOPED_TRACE(code);
        const std::u16string expected = formattedByTheSystem(code);
        ASSERT_FALSE(expected.empty());
        const std::u16string text =
            errorText.describe(std::error_code(static_cast<int>(code), std::system_category()));
        EXPECT_EQ(text, expected);
        EXPECT_EQ(systemMessage(code), std::wstring(expected.begin(), expected.end()));
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(endsInLineBreakOrSpace(text));
    }
}

TEST(Win32ErrorText, MessagesKeepEveryCharacterOfTheUsersLanguage) {
    // A message of another language than English, as FormatMessageW gives it
    // in UTF-16: none of its characters may be narrowed to bytes on the way.
    const DWORD french = MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL);
    wchar_t raw[512] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, ERROR_ACCESS_DENIED, french, raw, 512, nullptr);
    if (length == 0) {
        GTEST_SKIP() << "this system has no French messages";
    }
    std::wstring expected(raw, length);
    while (!expected.empty() && (expected.back() == L'\r' || expected.back() == L'\n')) {
        expected.pop_back();
    }
    if (std::none_of(expected.begin(), expected.end(), [](wchar_t c) { return c > 0x7F; })) {
        GTEST_SKIP() << "the French message has only ASCII characters here";
    }
    EXPECT_EQ(systemMessage(ERROR_ACCESS_DENIED, french), expected);
}

TEST(Win32ErrorText, OtherErrorsAndErrorsWithoutAMessage) {
    const ErrorText errorText;
    // No message in the system's table: the number.
    const DWORD unknown = 0x2000FFFF;  // an application's own code, which no table holds
    EXPECT_FALSE(systemMessage(unknown));
    EXPECT_EQ(
        errorText.describe(std::error_code(static_cast<int>(unknown), std::system_category())),
        u"Error 536936447");
    // The C library's errors keep its text.
    const std::error_code directory = std::make_error_code(std::errc::is_a_directory);
    EXPECT_EQ(errorText.describe(directory), fromAnsiCodePage(directory.message()));
    EXPECT_FALSE(errorText.describe(directory).empty());
    // No error, no text.
    EXPECT_EQ(errorText.describe(std::error_code()), u"");
}

}  // namespace
}  // namespace tintwell::platform::win32
