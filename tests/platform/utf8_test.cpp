// Tests of the UTF-8 module: the strict and the lenient decoder, the unfinished tail of a piece,
// and the two encoders.
#include "platform/std/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tintwell::platform::stdlib {
namespace {

// Every well-formed sequence decodes to its character, at the edges of each
// length and of the ranges Table 3-7 leaves out.
TEST(Utf8Codec, DecodesEveryLengthAtItsEdges) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {std::string("\x00", 1), std::u16string(1, u'\0')},  // U+0000 is a character
        {"\x7F", u"\u007F"},                                 // last of one byte
        {"\xC2\x80", u"\u0080"},                             // first of two bytes
        {"\xDF\xBF", u"\u07FF"},                             // last of two bytes
        {"\xE0\xA0\x80", u"\u0800"},                         // first of three bytes
        {"\xED\x9F\xBF", u"\uD7FF"},                         // just below the surrogates
        {"\xEE\x80\x80", u"\uE000"},                         // just above them
        {"\xEF\xBF\xBF", u"\uFFFF"},                         // last of three bytes
        {"\xF0\x90\x80\x80", u"\U00010000"},                 // first of four bytes
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                 // the last character
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", u"café € \U0001D11E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(decodeUtf8(c.bytes), c.text);
        EXPECT_EQ(decodeUtf8Lenient(c.bytes), c.text);
        EXPECT_EQ(encodeUtf8(c.text), c.bytes);
    }
}

// The strict decoder refuses and names the first byte of the first
// ill-formed sequence; the lenient one puts one U+FFFD for each maximal
// subpart (the longest start of a well-formed sequence, or one byte).
TEST(Utf8Codec, IllFormedSequences) {
    const struct {
        const char* name;
        std::string bytes;
        std::size_t offset;   // the strict decoder's error
        std::u16string text;  // the lenient decoder's text
    } cases[] = {
        {"stray continuation", "ab\x80", 2, u"ab\uFFFD"},
        {"two stray continuations", "\x80\xBF", 0, u"\uFFFD\uFFFD"},
        {"C0: overlong two bytes", "\xC0\xAF", 0, u"\uFFFD\uFFFD"},
        {"C1", "\xC1\xBF", 0, u"\uFFFD\uFFFD"},
        {"E0 80: overlong three bytes", "x\xE0\x80\xAF", 1, u"x\uFFFD\uFFFD\uFFFD"},
        {"ED A0: a surrogate", "\xED\xA0\x80", 0, u"\uFFFD\uFFFD\uFFFD"},
        {"F0 80: overlong four bytes", "\xF0\x80\x80\x80", 0, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"F4 90: above U+10FFFF", "\xF4\x90\x80\x80", 0, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"F5: no lead", "\xF5\x80", 0, u"\uFFFD\uFFFD"},
        {"FF", "\xFF", 0, u"\uFFFD"},
        // A well-formed start cut short is one maximal subpart, one U+FFFD.
        {"three-byte start, then ASCII",
         "\xE2\x82"
         "A",
         0,
         u"\uFFFD"
         u"A"},
        {"four-byte start cut at the end", "ok\xF0\x9F\x98", 2, u"ok\uFFFD"},
        {"two-byte start, then a lead", "\xC3\xC3\xA9", 0, u"\uFFFD\u00E9"},
        {"E0 A0 then a stray", "\xE0\xA0\xC0", 0, u"\uFFFD\uFFFD"},
        // The Unicode Standard's example of maximal subparts (section 3.9,
        // Table 3-8): 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
        {"Table 3-8",
         "a"
         "\xF1\x80\x80"  // a start of four bytes, cut: one U+FFFD
         "\xE1\x80"      // a start of three bytes, cut: one
         "\xC2"          // a start of two bytes, cut: one
         "b"
         "\x80"  // stray: one
         "c"
         "\x80\xBF"  // two strays: two
         "d",
         1, u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Utf8Error error;
        EXPECT_EQ(decodeUtf8(c.bytes, &error), std::nullopt);
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_EQ(decodeUtf8Lenient(c.bytes), c.text);
    }
}

// Every string of one, two or three bytes: the strict decoder takes exactly
// the well-formed ones (as many as Table 3-7 has: 128 of one byte, 1,920 of
// two, 61,440 of three) and gives their one shortest form back to the
// encoder; the lenient decoder agrees wherever the strict one decodes.
TEST(Utf8Codec, EveryShortStringDecodesOnlyWhenWellFormed) {
    std::size_t characters[4] = {};
    for (std::uint32_t n = 0; n < (1u << 24); ++n) {
        for (std::size_t length = 1; length <= 3; ++length) {
            if (length < 3 && n >> (8 * length) != 0) continue;
            std::string bytes;
            for (std::size_t k = 0; k < length; ++k) {
                bytes += static_cast<char>(n >> (8 * (length - 1 - k)) & 0xFF);
            }
            const auto text = decodeUtf8(bytes);
            if (!text) continue;
            ASSERT_EQ(encodeUtf8(*text), bytes) << ::testing::PrintToString(bytes);
            if (text->size() == 1) ++characters[length];
            if (length == 3 && n % 4099 == 0) {
                ASSERT_EQ(decodeUtf8Lenient(bytes), *text);
            }
        }
    }
    EXPECT_EQ(characters[1], 128u);
    EXPECT_EQ(characters[2], 1920u);
    EXPECT_EQ(characters[3], 61440u);
}

// Four-byte forms: every lead with the second bytes around its range, each
// with the third and fourth byte in and out of range.
TEST(Utf8Codec, FourByteFormsKeepToTheirRanges) {
    std::size_t characters = 0;
    for (int lead = 0xF0; lead <= 0xF7; ++lead) {
        for (int second = 0x70; second <= 0xC0; ++second) {
            for (const int third : {0x7F, 0x80, 0xBF, 0xC0}) {
                for (const int fourth : {0x7F, 0x80, 0xBF, 0xC0}) {
                    const std::string bytes{static_cast<char>(lead), static_cast<char>(second),
                                            static_cast<char>(third), static_cast<char>(fourth)};
                    const auto text = decodeUtf8(bytes);
                    const bool secondInRange = lead == 0xF0   ? second >= 0x90 && second <= 0xBF
                                               : lead == 0xF4 ? second >= 0x80 && second <= 0x8F
                                               : lead < 0xF4  ? second >= 0x80 && second <= 0xBF
                                                              : false;
                    const bool wellFormed = secondInRange && third >= 0x80 && third <= 0xBF &&
                                            fourth >= 0x80 && fourth <= 0xBF;
                    ASSERT_EQ(text.has_value(), wellFormed) << ::testing::PrintToString(bytes);
                    if (text) {
                        ASSERT_EQ(text->size(), 2u);
                        ASSERT_EQ(encodeUtf8(*text), bytes);
                        ++characters;
                    }
                }
            }
        }
    }
    // Second bytes: 0x30 after F0, 0x40 after each of F1..F3, 0x10 after F4;
    // each with the 2 x 2 well-formed ends tried.
    EXPECT_EQ(characters, 4u * (0x30 + 3 * 0x40 + 0x10));
}

// What a reader of pieces keeps for the next one: the start of a character
// whose other bytes may come, and nothing that is broken already.
TEST(Utf8Codec, UnfinishedTail) {
    const struct {
        std::string bytes;
        std::size_t tail;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"a\xC3", 1},
        {"a\xE2\x82", 2},
        {"\xF0\x9F\x98", 3},
        {"\xF0\x9F", 2},
        {"\xC3\xA9", 0},          // whole
        {"\xF0\x9F\x98\x80", 0},  // whole
        {"a\x80", 0},             // a stray: broken already
        {"\xE0\x80", 0},          // E0 80 can start nothing
        {"\xED\xA0", 0},          // nor ED A0 (a surrogate)
        {"\xF4\x90", 0},          // nor F4 90 (above U+10FFFF)
        {"\xC0", 0},              // nor C0
        {"\xE0\xA0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(utf8UnfinishedTail(c.bytes), c.tail);
    }
}

// The encoder of every character the command writes (no branch) and the
// plain one agree on every code point; a lone surrogate is U+FFFD to the
// one and its refused three-byte form to the other, which surrogateAt reads
// back (and nothing else).
TEST(Utf8Codec, BothEncodersAgreeOnEveryCodePoint) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        std::string plain;
        appendCodePoint(c, plain);
        char16_t units[2];
        std::size_t count = 1;
        if (c >= 0x10000) {
            units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            count = 2;
        } else {
            units[0] = static_cast<char16_t>(c);
        }
        char fast[4];
        const std::string put(fast, putUtf8(fast, units, count));
        ASSERT_EQ(surrogateAt(plain + "x"),
                  c >= 0xD800 && c <= 0xDFFF ? std::optional<char16_t>(c) : std::nullopt);
        if (c >= 0xD800 && c <= 0xDFFF) {
            ASSERT_EQ(put, "\xEF\xBF\xBD") << static_cast<unsigned>(c);
            Utf8Error error;
            ASSERT_FALSE(decodeUtf8("ab" + plain, &error));
            ASSERT_EQ(error.offset, 2u);
        } else {
            ASSERT_EQ(put, plain) << static_cast<unsigned>(c);
        }
    }
}

TEST(Utf8Codec, LoneSurrogatesEncodeAsReplacementPairsAsOne) {
    EXPECT_EQ(encodeUtf8(u"a\xD800"
                         u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(encodeUtf8(std::u16string{u'\xDC00', u'\xD83D'}), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(encodeUtf8(std::u16string{u'\xD83D', u'\xDE00'}), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tintwell::platform::stdlib
