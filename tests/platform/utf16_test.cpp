// Tests of the UTF-16 surrogate rules: which units are pairs, which are lone, and what replaces
// them.
#include "platform/std/utf16.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tintwell::platform::stdlib {
namespace {

TEST(Utf16, SurrogatePredicatesCoverTheirRangesAlone) {
    const struct {
        char16_t unit;
        bool high;
        bool low;
    } cases[] = {
        {u'\uD7FF', false, false}, {0xD800, true, false}, {0xDBFF, true, false},
        {0xDC00, false, true},     {0xDFFF, false, true}, {u'\uE000', false, false},
        {u'A', false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_EQ(isHighSurrogate(c.unit), c.high);
        EXPECT_EQ(isLowSurrogate(c.unit), c.low);
    }
}

TEST(Utf16, PairsAreKeptOrReplacedWholeAndLoneSurrogatesReplaced) {
    const char16_t high = 0xD83D;  // with low: U+1F600
    const char16_t low = 0xDE00;
    const struct {
        const char* name;
        std::u16string text;
        std::optional<char16_t> pair;
        std::u16string want;
    } cases[] = {
        {"pair kept", {u'a', high, low, u'b'}, std::nullopt, {u'a', high, low, u'b'}},
        {"pair replaced as one", {u'a', high, low, u'b'}, u'#', u"a#b"},
        {"lone high", {u'a', high, u'b'}, std::nullopt, u"a?b"},
        {"lone low", {u'a', low, u'b'}, u'#', u"a?b"},
        {"high at the end", {u'a', high}, std::nullopt, u"a?"},
        {"reversed pair: two lone", {low, high}, u'#', u"??"},
        {"high, high, low: lone then pair", {high, high, low}, std::nullopt, {u'?', high, low}},
        {"no surrogates", u"plain \u00E9\uFFFF", u'#', u"plain \u00E9\uFFFF"},
        {"empty", u"", u'#', u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withSurrogatesReplaced(c.text, u'?', c.pair), c.want);
    }
}

}  // namespace
}  // namespace tintwell::platform::stdlib
