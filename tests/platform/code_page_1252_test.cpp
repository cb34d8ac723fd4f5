// Tests of the Windows-1252 code page: the byte table, unmappable characters and round trips.
#include "platform/std/code_page_1252.h"

#include <gtest/gtest.h>

#include <string>

namespace tintwell::platform::stdlib {
namespace {

TEST(CodePage1252, BytesToCharacters) {
    const CodePage1252 cp;
    const struct {
        unsigned char byte;
        char16_t want;
    } cases[] = {
        {0x00, u'\0'},     {0x41, u'A'},      {0x7F, u'\x7F'},   {0x80, u'\u20AC'},
        {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'},
        {0x9D, u'\u009D'}, {0x92, u'\u2019'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'},
        {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(cp.toUnicode(std::string(1, static_cast<char>(c.byte))),
                  std::u16string(1, c.want));
    }
}

TEST(CodePage1252, EveryByteRoundTrips) {
    const CodePage1252 cp;
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::u16string text = cp.toUnicode(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(cp.fromUnicode(text), all);
}

TEST(CodePage1252, CharactersWithoutAByteBecomeOneQuestionMarkEach) {
    const CodePage1252 cp;
    const struct {
        std::u16string text;
        std::string want;
    } cases[] = {
        {u"caf\u00E9", "caf\xE9"},
        {u"\u03A9", "?"},                      // Greek
        {u"\u0080\u009F", "??"},               // controls the code page does not carry
        {u"a\U0001F600b", "a?b"},              // a surrogate pair is one character
        {std::u16string(u"x\xD800y"), "x?y"},  // a lone surrogate
        {std::u16string(u"\xDC00"), "?"},
        {u"\u20AC\u2122", "\x80\x99"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(cp.fromUnicode(c.text), c.want);
    }
}

}  // namespace
}  // namespace tintwell::platform::stdlib
