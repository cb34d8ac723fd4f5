// Tests of the Win32 CodePage in the system's ANSI code page (Windows-1252 in the test prefix).
#include "platform/win32/code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintwell::platform::win32 {
namespace {

class Win32CodePage : public ::testing::Test {
protected:
    void SetUp() override {
        if (GetACP() != 1252) {
            GTEST_SKIP() << "the cases are for Windows-1252; this system's ANSI code page is "
                         << GetACP();
        }
    }
    CodePage codePage_;
};

TEST_F(Win32CodePage, FromUnicodeReplacesWhatTheCodePageLacksWithOneQuestionMark) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty", u"", ""},
        {"accented letter", u"caf\u00E9", "caf\xE9"},
        {"euro sign from the 0x80 row", u"\u20AC5",
         "\x80"
         "5"},
        {"zero units kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"no look-alike for a-macron", u"\u0101", "?"},
        {"no look-alike for a full-width <", u"\uFF1C", "?"},
        {"letter of another script", u"x\u4E2Dy", "x?y"},
        {"surrogate pair is one character", u"a\U0001F600b", "a?b"},
        {"lone surrogates", std::u16string{u'\xD800', u'a', u'\xDC00'}, "?a?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codePage_.fromUnicode(c.text), c.bytes);
    }
}

TEST_F(Win32CodePage, ToUnicodeGivesACharacterForEveryByte) {
    EXPECT_EQ(codePage_.toUnicode(""), u"");
    EXPECT_EQ(codePage_.toUnicode("caf\xE9"), u"caf\u00E9");
    EXPECT_EQ(codePage_.toUnicode(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    // 0x81 is undefined in Windows-1252 and still gives a character.
    EXPECT_EQ(codePage_.toUnicode("\x81").size(), 1u);
}

TEST_F(Win32CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(codePage_.fromUnicode(codePage_.toUnicode(all)), all);
}

}  // namespace
}  // namespace tintwell::platform::win32
