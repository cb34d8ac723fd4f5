// Tests of the command's fast UTF-8 check and count, held to platform/std/utf8.h's decoder.
#include "tools/tintwell-fade/utf8.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <string>

namespace tintwell::tools {
namespace {

using platform::stdlib::decodeUtf8;
using platform::stdlib::encodeUtf8;

// The fast count names the same byte as the decoder.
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
        EXPECT_FALSE(decodeUtf8(c.bytes, &error));
        EXPECT_EQ(error.offset, c.offset);
        Utf8Error counted;
        EXPECT_FALSE(CountUtf8(c.bytes, &counted));
        EXPECT_EQ(counted.offset, c.offset);
    }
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
        const auto decoded = decodeUtf8(bytes, &decodeError);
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
        std::string bytes = encodeUtf8(text);
        std::size_t codePoints = 0;
        for (char16_t unit : text) codePoints += (unit & 0xFC00) != 0xDC00;
        ASSERT_EQ(CountUtf8(bytes), codePoints);
        if (bytes.empty()) continue;
        bytes[random() % bytes.size()] =
            static_cast<char>(interesting[random() % std::size(interesting)]);
        Utf8Error decodeError, countError;
        const auto decoded = decodeUtf8(bytes, &decodeError);
        const auto counted = CountUtf8(bytes, &countError);
        ASSERT_EQ(decoded.has_value(), counted.has_value()) << ::testing::PrintToString(bytes);
        if (!decoded) {
            ASSERT_EQ(countError.offset, decodeError.offset);
        }
    }
}

// Whether every way of counting agrees with decoding on bytes: the same
// verdict, as many characters as the decoded text has code points and, for
// CountUtf8, the same place of the first bad byte. The ways that this
// processor cannot run are left out.
::testing::AssertionResult CountsAsDecoded(const std::string& bytes) {
    Utf8Error decodeError, countError;
    const auto decoded = decodeUtf8(bytes, &decodeError);
    std::optional<std::size_t> codePoints;
    if (decoded) {
        codePoints = 0;
        for (char16_t unit : *decoded) *codePoints += (unit & 0xFC00) != 0xDC00;
    }
    const auto describe = [&](const char* way, std::optional<std::size_t> counted) {
        return ::testing::AssertionFailure()
               << way << " counts " << ::testing::PrintToString(counted) << ", decoding "
               << ::testing::PrintToString(codePoints) << " in " << ::testing::PrintToString(bytes);
    };
    const auto counted = CountUtf8(bytes, &countError);
    if (counted != codePoints) return describe("CountUtf8", counted);
    if (!decoded && countError.offset != decodeError.offset) {
        return ::testing::AssertionFailure()
               << "CountUtf8 names byte " << countError.offset << ", decoding "
               << decodeError.offset << " in " << ::testing::PrintToString(bytes);
    }
    if (const auto by16 = detail::CountUtf8By16(bytes); by16 != codePoints) {
        return describe("CountUtf8By16", by16);
    }
    if (const auto plain = detail::CountUtf8By16Plain(bytes); plain != codePoints) {
        return describe("CountUtf8By16Plain", plain);
    }
#ifdef TINTWELL_UTF8_AVX2
    if (detail::Avx2Usable()) {
        if (const auto avx2 = detail::CountUtf8Avx2(bytes); avx2 != codePoints) {
            return describe("CountUtf8Avx2", avx2);
        }
    }
#endif
    return ::testing::AssertionSuccess();
}

// Valid UTF-8 of exactly size bytes: characters of every length at random,
// ASCII where the next one would not fit.
std::string RandomText(std::mt19937& random, std::size_t size) {
    std::string text;
    while (text.size() < size) {
        static constexpr std::uint32_t kFrom[] = {0x01, 0x80, 0x800, 0xE000, 0x10000};
        static constexpr std::uint32_t kCount[] = {0x7F, 0x780, 0xD000, 0x2000, 0x100000};
        const std::size_t kind = random() % std::size(kFrom);
        const std::uint32_t c = kFrom[kind] + random() % kCount[kind];
        std::u16string units;
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
        const std::string bytes = encodeUtf8(units);
        text += text.size() + bytes.size() <= size ? bytes : std::string(1, 'a');
    }
    return text;
}

// The blocks of 16 and 32 bytes, the last block padded with zeros and the
// short lines copied whole: every length up to past 128 bytes, whole, with
// any one byte changed, and with a character cut short at the very end.
TEST(Utf8, CountingAgreesWithDecodingAtEveryLength) {
    const unsigned char changes[] = {0x41, 0x80, 0xBF, 0xC1, 0xC2, 0xE0, 0xED, 0xF0, 0xF4, 0xF5};
    const std::string cut[] = {"\xC3", "\xE2", "\xE2\x82", "\xF0", "\xF0\x9F", "\xF0\x9F\x98"};
    std::mt19937 random(7);
    for (std::size_t size = 0; size <= 140; ++size) {
        for (const bool ascii : {true, false}) {
            const std::string text = ascii ? std::string(size, 'x') : RandomText(random, size);
            ASSERT_TRUE(CountsAsDecoded(text));
            for (std::size_t at = 0; at < size; ++at) {
                std::string changed = text;
                changed[at] = static_cast<char>(changes[random() % std::size(changes)]);
                ASSERT_TRUE(CountsAsDecoded(changed));
            }
            for (const std::string& end : cut) {
                if (end.size() > size) continue;
                const std::size_t before = size - end.size();
                ASSERT_TRUE(CountsAsDecoded(
                    (ascii ? std::string(before, 'x') : RandomText(random, before)) + end));
            }
        }
    }
}

// The second byte after E0, ED, F0 and F4 (and the leads C1, C2, F5) on each
// side of its range's edge, with the lead at every place around the first
// blocks' ends, after ASCII and after other characters.
TEST(Utf8, RangeEdgesAtEveryPlace) {
    const std::string edges[] = {
        "\xE0\x9F\x80",     "\xE0\xA0\x80",     "\xED\x9F\xBF",     "\xED\xA0\x80",
        "\xF0\x8F\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80",
        "\xC1\xBF",         "\xC2\x80",         "\xF5\x80\x80\x80", "\xEF\xBF\xBF",
    };
    std::mt19937 random(11);
    for (const std::string& edge : edges) {
        for (std::size_t at = 0; at <= 100; ++at) {
            const std::string after = RandomText(random, 40);
            ASSERT_TRUE(CountsAsDecoded(std::string(at, 'x') + edge + after));
            ASSERT_TRUE(CountsAsDecoded(RandomText(random, at) + edge + after));
            ASSERT_TRUE(CountsAsDecoded(RandomText(random, at) + edge));
        }
    }
}

// CountUtf8's shortcut, both ways: a byte from 0x80 on at every place of
// lines of every length around the 16 bytes looked at at once.
TEST(Utf8, AllAsciiWaysAgreeAtEveryLengthAndPlace) {
    for (std::size_t size = 0; size <= 70; ++size) {
        const std::string ascii(size, '\x7F');
        ASSERT_TRUE(detail::AllAscii(ascii)) << size;
        ASSERT_TRUE(detail::AllAsciiPlain(ascii)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            for (const char high : {'\x80', '\xC3', '\xFF'}) {
                std::string line = ascii;
                line[at] = high;
                ASSERT_FALSE(detail::AllAscii(line)) << size << " " << at;
                ASSERT_FALSE(detail::AllAsciiPlain(line)) << size << " " << at;
            }
        }
    }
}

// Lines long enough that each lane counts more continuation bytes than a
// byte holds, around the lengths where the counts are summed.
TEST(Utf8, CountingLongLinesSumsEveryLane) {
    std::mt19937 random(5);
    for (const std::size_t blocks : {254u, 255u, 256u, 510u, 700u}) {
        for (const std::size_t size : {blocks * 16, blocks * 32}) {
            for (std::size_t more = 0; more < 4; ++more) {
                // Four-byte characters only: three continuation bytes in four.
                std::string text;
                while (text.size() + 4 <= size + more) text += "\xF0\x9F\x98\x80";
                text += std::string(size + more - text.size(), 'x');
                ASSERT_TRUE(CountsAsDecoded(text));
                ASSERT_TRUE(CountsAsDecoded(RandomText(random, size + more)));
                std::string broken = text;
                broken[random() % broken.size()] = '\x80';
                ASSERT_TRUE(CountsAsDecoded(broken));
            }
        }
    }
}

}  // namespace
}  // namespace tintwell::tools
