// Tests of the Win32 layer's text conversions: names for Win32 calls and UTF-8 (the ANSI code page
// is in code_page_test.cpp).
#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/std/utf8.h"

namespace tintwell::platform::win32 {
namespace {

TEST(Win32Text, NamesForWin32CallsHoldNoZeroUnit) {
    EXPECT_EQ(toWideName(u"C:\\fades\\caf\u00E9.fad"), L"C:\\fades\\caf\u00E9.fad");
    EXPECT_EQ(toWideName(u""), L"");
    EXPECT_EQ(toWideName(std::u16string(u"a\0b", 3)), std::nullopt);
    // Plain copies keep every unit, zeros and surrogates included.
    const std::u16string units{u'a', u'\0', u'\xD83D', u'\xDE00', u'\xDC00'};
    EXPECT_EQ(toU16(toWide(units)), units);
}

TEST(Win32Text, Utf8BothWays) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"empty", u"", ""},
        {"ASCII name", u"HScroll1", "HScroll1"},
        {"two-byte letter", u"caf\u00E9", "caf\xC3\xA9"},
        {"three-byte letter", u"\u4E2D", "\xE4\xB8\xAD"},
        {"surrogate pair: four bytes", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"zero kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toUtf8(c.text), c.utf8);
        EXPECT_EQ(fromUtf8(c.utf8), c.text);
    }
    // A lone surrogate has no UTF-8 form: it becomes U+FFFD (EF BF BD).
    EXPECT_EQ(toUtf8(std::u16string{u'a', u'\xD800', u'b'}),
              "a\xEF\xBF\xBD"
              "b");
}

// Bad bytes come out as the program's UTF-8 module has them, on every version
// of Windows (XP's MultiByteToWideChar drops them, later ones replace them by
// rules of their own): one U+FFFD for each maximal subpart.
TEST(Win32Text, BadUtf8AsTheModuleHasIt) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"stray continuation", "ab\x80", u"ab\uFFFD"},
        {"three-byte start, then ASCII",
         "\xE2\x82"
         "A",
         u"\uFFFDA"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "ok\xF0\x9F\x98", u"ok\uFFFD"},
        {"the standard's example",
         "a\xF1\x80\x80\xE1\x80\xC2"
         "b\x80"
         "c\x80\xBF"
         "d",
         u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromUtf8(c.bytes), c.text);
        EXPECT_EQ(fromUtf8(c.bytes), stdlib::decodeUtf8Lenient(c.bytes));
    }
    for (const std::u16string& text : {std::u16string{u'\xDC00', u'x'}, std::u16string{u'\xD83D'},
                                       std::u16string{u'\xD83D', u'\xDE00', u'\xD83D'}}) {
        EXPECT_EQ(toUtf8(text), stdlib::encodeUtf8(text));
    }
}

}  // namespace
}  // namespace tintwell::platform::win32
