// Tests of the command's strict UTF-8 conversion.
#include "tools/tintwell-fade/utf8.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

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
        Utf8Error counted;
        EXPECT_FALSE(CountUtf8(c.bytes, &counted));
        EXPECT_EQ(counted.offset, c.offset);
    }
}

TEST(Utf8, LoneSurrogateEncodesAsReplacement) {
    EXPECT_EQ(EncodeUtf8(u"a\xD800"
                         u"b"),
              "a\xEF\xBF\xBD"
              "b");
}

// Counting (the command's fast path) and decoding agree on every byte
// string: the same verdict, the same place of the first bad byte, and as many
// characters as the decoded text has code points. The strings are built from
// the bytes where the rules change, so that most of them are nearly valid.
TEST(Utf8, CountingAgreesWithDecoding) {
    const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                         0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                         0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::mt19937 random(42);
    for (int trial = 0; trial < 200'000; ++trial) {
        // Mostly short; every fourth long enough to cross 16-byte blocks.
        std::string bytes(random() % (trial % 4 == 0 ? 70 : 12), '\0');
        for (char& b : bytes) b = static_cast<char>(interesting[random() % std::size(interesting)]);
        Utf8Error decodeError, countError;
        const auto decoded = DecodeUtf8(bytes, &decodeError);
        const auto counted = CountUtf8(bytes, &countError);
        ASSERT_EQ(decoded.has_value(), counted.has_value()) << ::testing::PrintToString(bytes);
        if (decoded) {
            std::size_t codePoints = 0;
            for (char16_t unit : *decoded) codePoints += (unit & 0xFC00) != 0xDC00;
            ASSERT_EQ(*counted, codePoints) << ::testing::PrintToString(bytes);
        } else {
            ASSERT_EQ(countError.offset, decodeError.offset) << ::testing::PrintToString(bytes);
        }
    }
    // Valid text with sequences of every length, whole and with one byte
    // broken anywhere; one text long enough to fill the count of each 16-byte
    // lane many times over.
    for (int trial = 0; trial < 3000; ++trial) {
        std::u16string text;
        const std::size_t length = trial == 0 ? 40'000 : random() % 300;
        while (text.size() < length) {
            static constexpr std::uint32_t kFrom[] = {0, 0x80, 0x800, 0x10000};
            static constexpr std::uint32_t kCount[] = {0x80, 0x780, 0xD000, 0x100000};
            const int kind = trial == 0 ? 3 : static_cast<int>(random() % 4);
            const std::uint32_t c = kFrom[kind] + random() % kCount[kind];
            if (c >= 0x10000) {
                text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                text += static_cast<char16_t>(c);
            }
        }
        std::string bytes = EncodeUtf8(text);
        std::size_t codePoints = 0;
        for (char16_t unit : text) codePoints += (unit & 0xFC00) != 0xDC00;
        ASSERT_EQ(CountUtf8(bytes), codePoints);
        if (bytes.empty()) continue;
        bytes[random() % bytes.size()] =
            static_cast<char>(interesting[random() % std::size(interesting)]);
        Utf8Error decodeError, countError;
        const auto decoded = DecodeUtf8(bytes, &decodeError);
        const auto counted = CountUtf8(bytes, &countError);
        ASSERT_EQ(decoded.has_value(), counted.has_value()) << ::testing::PrintToString(bytes);
        if (!decoded) {
            ASSERT_EQ(countError.offset, decodeError.offset);
        }
    }
}

}  // namespace
}  // namespace tintwell::tools
