// Tests of the fast writer's scanners: each SSE2 way against its plain twin, on every byte value
// at every place of a block, and with the text ending at every place around the block size.
#include "tools/tintwell-fade/formats/scanners.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/tintwell-fade/formats/dialects.h"

namespace tintwell::tools::formats {
namespace {

// The plain ways hold what they say, on bytes picked by hand.
TEST(FormatScanners, PlainWaysByHand) {
    std::string block(64, 'a');
    block.replace(3, 2, "\xC3\xA9");       // é: a start and a continuation
    block.replace(10, 3, "\xE2\x82\xAC");  // €
    block[20] = '<';
    block[30] = '\xC2';  // a C1 control's lead
    block[31] = '\x85';
    EXPECT_EQ(detail::CharacterStartsPlain(block.data()),
              ~(std::uint64_t{1} << 4 | std::uint64_t{1} << 11 | std::uint64_t{1} << 12 |
                std::uint64_t{1} << 31));
    EXPECT_EQ((detail::EscapeCandidatesPlain<kMinimessagePlain, false>(block.data())),
              std::uint64_t{1} << 20);
    EXPECT_EQ((detail::EscapeCandidatesPlain<kPangoPlain, true>(block.data())),
              std::uint64_t{1} << 20 | std::uint64_t{1} << 30);
    const std::string text = "abc\td<e";
    EXPECT_EQ(detail::FirstEscapedPlain<kTerminalPlain>(text.data(), 0, text.size()), 7u);
    EXPECT_EQ(detail::FirstEscapedPlain<kHtmlPlain>(text.data(), 0, text.size()), 5u);
    EXPECT_EQ(detail::FirstEscapedPlain<kHtmlPlain>(text.data(), 0, 5), 5u);
    char out[8] = {};
    detail::Interleave4Plain(out,
                             "\x03"
                             "01 \x03"
                             "02 ",
                             "xy", 2);
    EXPECT_EQ(std::string(out, 8),
              "\x03"
              "01x\x03"
              "02y");
}

#ifdef TINTWELL_FORMATS_SSE2

// 64 bytes of every kind around the byte under test: ASCII, escapes, leads, continuations.
std::string Background(std::mt19937& random) {
    std::string block(64 + 16, '\0');
    for (char& b : block) b = static_cast<char>(random());
    return block;
}

template <const PlainBytes& kPlain, bool kC1>
void ExpectCandidatesTied(const char* name) {
    SCOPED_TRACE(name);
    std::mt19937 random(3);
    for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < 64; ++at) {
            std::string block = Background(random);
            block[at] = static_cast<char>(value);
            ASSERT_EQ((detail::EscapeCandidatesSse2<kPlain, kC1>(block.data())),
                      (detail::EscapeCandidatesPlain<kPlain, kC1>(block.data())))
                << "byte " << value << " at " << at;
        }
    }
}

// Guards MixedText's starts: each character's place in the lines that are not all ASCII.
TEST(FormatScanners, CharacterStartsTiedOnEveryByteEverywhere) {
    std::mt19937 random(1);
    for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < 64; ++at) {
            std::string block = Background(random);
            block[at] = static_cast<char>(value);
            ASSERT_EQ(detail::CharacterStartsSse2(block.data()),
                      detail::CharacterStartsPlain(block.data()))
                << "byte " << value << " at " << at;
        }
    }
}

// Guards MixedText's candidates: which characters of a line that is not all ASCII each format
// looks at, with each format's plain bytes and C1 rule.
TEST(FormatScanners, EscapeCandidatesTiedOnEveryByteEverywhere) {
    ExpectCandidatesTied<kAllPlain, false>("nothing escaped");
    ExpectCandidatesTied<kTerminalPlain, true>("ansi");
    ExpectCandidatesTied<kHtmlPlain, true>("html");
    ExpectCandidatesTied<kMinimessagePlain, false>("minimessage");
    ExpectCandidatesTied<kMircPlain, false>("mirc");
    ExpectCandidatesTied<kPangoPlain, true>("pango");
}

template <const PlainBytes& kPlain>
void ExpectFirstEscapedTied(const char* name) {
    SCOPED_TRACE(name);
    std::mt19937 random(5);
    for (std::size_t to = 0; to <= 50; ++to) {
        for (std::size_t at = 0; at < to; ++at) {
            for (int value = 0; value < 128; ++value) {
                // Plain letters, or any ASCII, around the byte; from the start or a little in.
                std::string text(to + 16, 'a');
                if (value % 2 == 1) {
                    for (char& b : text) b = static_cast<char>(random() % 128);
                }
                text[at] = static_cast<char>(value);
                for (const std::size_t from : {std::size_t{0}, at / 2, at}) {
                    ASSERT_EQ(detail::FirstEscapedSse2<kPlain>(text.data(), from, to),
                              detail::FirstEscapedPlain<kPlain>(text.data(), from, to))
                        << "byte " << value << " at " << at << " of " << from << ".." << to;
                }
            }
        }
    }
}

// Guards writeAscii's stretches: where each stretch of bytes a format writes as they are ends,
// with the line (or chunk) ending at every place around the 16 bytes looked at at once.
TEST(FormatScanners, FirstEscapedTiedOnEveryAsciiByteAndEnd) {
    ExpectFirstEscapedTied<kAllPlain>("nothing escaped");
    ExpectFirstEscapedTied<kTerminalPlain>("ansi");
    ExpectFirstEscapedTied<kHtmlPlain>("html");
    ExpectFirstEscapedTied<kMinimessagePlain>("minimessage");
    ExpectFirstEscapedTied<kMircPlain>("mirc");
    ExpectFirstEscapedTied<kPangoPlain>("pango");
}

// Guards writeAscii's mIRC loop: codes and characters interleaved, for every count around the 16
// characters taken at once; nothing written past the last character.
TEST(FormatScanners, Interleave4TiedAtEveryCount) {
    std::mt19937 random(9);
    for (std::size_t count = 0; count <= 70; ++count) {
        std::string patterns(4 * count + 16, '\0'), text(count + 16, '\0');
        for (char& b : patterns) b = static_cast<char>(random());
        for (char& b : text) b = static_cast<char>(random() % 128);
        std::string sse2(4 * count + 32, '#'), plain = sse2;
        detail::Interleave4Sse2(sse2.data(), patterns.data(), text.data(), count);
        detail::Interleave4Plain(plain.data(), patterns.data(), text.data(), count);
        ASSERT_EQ(sse2, plain) << count;
        EXPECT_EQ(sse2.substr(4 * count), std::string(32, '#')) << count;
    }
}

#endif  // TINTWELL_FORMATS_SSE2

#ifdef TINTWELL_FORMATS_SSSE3

// Guards writeMixed's mIRC loop (a 64-byte block of a line that is not all ASCII, its characters
// after their codes): the SSSE3 way against the plain one, from every byte of the block on, with
// every way characters can start in 8 bytes at every place, and at random.
TEST(FormatScanners, ExpandCodesTiedEverywhere) {
    if (!detail::Ssse3Usable()) GTEST_SKIP() << "no SSSE3 here";
    std::mt19937 random(13);
    std::string text(67 + 16, '\0'), codes(3 * 64 + 32, '\0');
    for (char& b : text) b = static_cast<char>(random());
    for (char& b : codes) b = static_cast<char>(random());
    std::vector<std::uint64_t> masks;
    for (std::uint64_t value = 0; value < 256; ++value) {
        for (unsigned place = 0; place < 64; ++place) masks.push_back(value << place);
    }
    for (int k = 0; k < 2000; ++k) {
        masks.push_back(std::uint64_t{random()} << 32 | random());
        masks.push_back(masks.back() & (std::uint64_t{random()} << 32 | random()));
    }
    for (const std::uint64_t starts : masks) {
        for (unsigned from = 0; from < 64; from += 1 + static_cast<unsigned>(random() % 5)) {
            const std::uint64_t left = starts & (~std::uint64_t{0} << from);
            std::string ssse3(64 + 3 * 64 + 3 + 64, '#'), plain = ssse3;
            const char* codesSsse3 = codes.data();
            const char* codesPlain = codes.data();
            const char* endSsse3 =
                detail::ExpandCodesSsse3(ssse3.data(), codesSsse3, text.data(), left, from);
            const char* endPlain =
                detail::ExpandCodesPlain(plain.data(), codesPlain, text.data(), left, from);
            ASSERT_EQ(endSsse3 - ssse3.data(), endPlain - plain.data()) << starts << " " << from;
            ASSERT_EQ(codesSsse3, codesPlain);
            const auto written = static_cast<std::size_t>(endPlain - plain.data()) + 67 - from;
            ASSERT_EQ(ssse3.substr(from, written), plain.substr(from, written))
                << starts << " from " << from;
            ASSERT_EQ(ssse3.substr(0, from), std::string(from, '#'));  // nothing before
        }
    }
}

#endif  // TINTWELL_FORMATS_SSSE3

}  // namespace
}  // namespace tintwell::tools::formats
