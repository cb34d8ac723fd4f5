// Tests of the command's strict UTF-8 conversion.
#include "tools/tintwell-fade/utf8.h"

#include <gtest/gtest.h>

namespace tintwell::tools {
namespace {

TEST(Utf8, RoundTripsAllPlanes) {
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E";  // café € 𝄞
    const auto decoded = DecodeUtf8(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, u"café € \U0001D11E");
    EXPECT_EQ(EncodeUtf8(*decoded), text);
}

TEST(Utf8, RefusesInvalidSequencesAndNamesTheByte) {
    const struct {
        std::string bytes;
        std::size_t offset;
    } cases[] = {
        {"ab\x80", 2},            // stray continuation byte
        {"\xC0\xAF", 0},          // overlong "/"
        {"x\xE0\x80\xAF", 1},     // overlong three-byte form
        {"\xED\xA0\x80", 0},      // encoded surrogate
        {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
        {"ok\xE2\x82", 2},        // cut short at the end
        {"\xC3(", 0},             // bad continuation
        {"\xFF", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Utf8Error error;
        EXPECT_FALSE(DecodeUtf8(c.bytes, &error));
        EXPECT_EQ(error.offset, c.offset);
    }
}

TEST(Utf8, LoneSurrogateEncodesAsReplacement) {
    EXPECT_EQ(EncodeUtf8(u"a\xD800"
                         u"b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace tintwell::tools
