// Tests of the fade engine: colour codes, the two-colour fade and the multi-colour fades.
#include "fade/fade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fade/fade_internal.h"
#include "fade/markup.h"

namespace tintwell::fade {
namespace {

using namespace internal;

// Markup pieces written out, to compare against expected text.
std::u16string Piece(const char* rgb, std::u16string character) {
    std::u16string out = u"<Font Color=#";
    for (const char* p = rgb; *p != '\0'; ++p) out += static_cast<char16_t>(*p);
    return out + u">" + character;
}

// The colours of every piece of faded markup ("RRGGBB" each).
std::vector<std::string> ColoursOf(const std::u16string& markup) {
    std::vector<std::string> colours;
    for (std::size_t pos = 0; (pos = markup.find(u"<Font Color=#", pos)) != std::u16string::npos;
         pos += kTagLength) {
        colours.emplace_back(markup.begin() + pos + 13, markup.begin() + pos + 19);
    }
    return colours;
}

constexpr ColorRef kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00,
                   kBlue = 0xFF0000;

TEST(ColourCodes, HexColourIsSixCapitalDigitsRedFirst) {
    const struct {
        int red, green, blue;
        const char* text;
    } cases[] = {
        {0, 0, 0, "000000"},       {255, 0, 0, "FF0000"},     {0, 0, 255, "0000FF"},
        {1, 2, 3, "010203"},       {128, 128, 128, "808080"}, {0x0A, 0xBC, 0xDE, "0ABCDE"},
        {255, 255, 255, "FFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char bytes[6];
        WriteHexColour(bytes, c.red, c.green, c.blue);
        EXPECT_EQ(std::string(bytes, 6), c.text);
        char16_t units[6];
        WriteHexColour(units, c.red, c.green, c.blue);
        EXPECT_EQ(std::u16string(units, 6), std::u16string(c.text, c.text + 6));
    }
}

TEST(ColourCodes, SplitColourReadsTextPositions) {
    const struct {
        ColorRef colour;
        Components want;
    } cases[] = {
        {0x0000FF, {255, 0, 0}},
        {0x123456, {0x56, 0x34, 0x12}},
        {0, {0, 0, 0}},
        // Top byte set: "8000000F" gives red "0F", green "00" (3rd and 4th), blue "80".
        {0x8000000F, {0x0F, 0x00, 0x80}},
        // Seven digits "1000000": red "00", green "00", blue "10".
        {0x1000000, {0x00, 0x00, 0x10}},
        {0xABCDEF1, {0xF1, 0xCD, 0xAB}},  // "ABCDEF1"
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(SplitColour(c.colour), c.want);
    }
}

TEST(ColourCodes, SplitColourThenHexGivesTheColourRedFirst) {
    const Components c = SplitColour(0x123456);
    char bytes[6];
    WriteHexColour(bytes, c.red, c.green, c.blue);
    EXPECT_EQ(std::string(bytes, 6), "563412");
}

TEST(ColourCodes, RoundsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(42.5), 42);
    EXPECT_EQ(RoundHalfEven(127.5), 128);
    EXPECT_EQ(RoundHalfEven(212.5), 212);
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(127.49999), 127);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(2.5f), 2);
    EXPECT_EQ(RoundHalfEven(3.5f), 4);
    EXPECT_EQ(RoundHalfEven(254.5f), 254);
    EXPECT_EQ(RoundHalfEven(255.5), 256);
    EXPECT_EQ(RoundHalfEven(-0.75f), -1);
}

// Halves in the fades themselves, in both precisions: 85 / 2 = 42.5 goes down
// to 42 (2A) and 75 / 2 = 37.5 up to 38 (26); a rounding away from zero, down
// or by truncation changes one of them.
TEST(ColourCodes, FadesRoundTheirHalvesToEven) {
    EXPECT_EQ(FadeLine2(0x000000, 0x000055, u"ab"), u"<Font Color=#2A0000>a<Font Color=#550000>b");
    EXPECT_EQ(FadeLine2(0x000000, 0x00004B, u"ab"), u"<Font Color=#260000>a<Font Color=#4B0000>b");
    EXPECT_EQ(FadeLine3(0x000000, 0x000055, 0x00004B, u"abcd"),
              u"<Font Color=#2A0000>a<Font Color=#550000>b<Font Color=#500000>c"
              u"<Font Color=#4B0000>d");
    EXPECT_EQ(FadeLine4(0x000000, 0x550000, 0x4B0000, 0x4B0000, u"abcdef"),
              u"<Font Color=#00002A>a<Font Color=#000055>b<Font Color=#000050>c"
              u"<Font Color=#00004B>d<Font Color=#00004B>e<Font Color=#00004B>f");
}

TEST(FadeLine2, WorkedExamples) {
    EXPECT_EQ(FadeLine2(kRed, kBlue, u"abc"),
              u"<Font Color=#AA0055>a<Font Color=#5500AA>b<Font Color=#0000FF>c");
    EXPECT_EQ(FadeLine2(kBlack, kWhite, u"abcdef"),
              u"<Font Color=#2A2A2A>a<Font Color=#555555>b<Font Color=#808080>c"
              u"<Font Color=#AAAAAA>d<Font Color=#D4D4D4>e<Font Color=#FFFFFF>f");
}

TEST(FadeLine2, EdgeCases) {
    EXPECT_EQ(FadeLine2(kRed, kBlue, u""), u"");
    // One character carries colour 2.
    EXPECT_EQ(FadeLine2(kRed, kBlue, u"x"), Piece("0000FF", u"x"));
    // Equal colours everywhere, markup characters copied unescaped.
    EXPECT_EQ(FadeLine2(0x336699, 0x336699, u"<&>"),
              Piece("996633", u"<") + Piece("996633", u"&") + Piece("996633", u">"));
    // 255 / 14 * 7 is exactly 127.5 in double precision and goes to 128.
    EXPECT_EQ(ColoursOf(FadeLine2(kBlack, kWhite, u"abcdefghijklmn"))[6], "808080");
    // 21 units per character.
    EXPECT_EQ(FadeLine2(kRed, kGreen, u"hello world").size(), 21u * 11);
}

TEST(FadeLine2, LineLongerThanSixteenBits) {
    const std::u16string line(65536, u'x');
    const auto colours = ColoursOf(FadeLine2(kBlack, kWhite, line));
    ASSERT_EQ(colours.size(), 65536u);
    EXPECT_EQ(colours.back(), "FFFFFF");
    EXPECT_EQ(colours[32767], "808080");  // 255 / 65536 * 32768 is exactly 127.5
}

TEST(SegmentLengths, MatchesTheTable) {
    const struct {
        std::size_t n;
        std::vector<std::size_t> three, four, eight;
    } cases[] = {
        {0, {0, 0}, {1, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
        {1, {0, 1}, {1, 0, 0}, {1, 0, 0, 0, 0, 0, 0}},
        {2, {1, 1}, {1, 1, 0}, {1, 1, 0, 0, 0, 0, 0}},
        {3, {2, 1}, {1, 1, 1}, {1, 1, 1, 0, 0, 0, 0}},
        {5, {2, 3}, {2, 2, 1}, {1, 1, 1, 1, 1, 0, 0}},
        {7, {4, 3}, {3, 2, 2}, {1, 1, 1, 1, 1, 1, 1}},
        {8, {4, 4}, {3, 3, 2}, {2, 1, 1, 1, 1, 1, 1}},
        {9, {4, 5}, {3, 3, 3}, {2, 2, 1, 1, 1, 1, 1}},
        {10, {5, 5}, {4, 3, 3}, {2, 2, 2, 1, 1, 1, 1}},
        {11, {6, 5}, {4, 4, 3}, {2, 2, 2, 2, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(SegmentLengths(c.n, 2), c.three);
        EXPECT_EQ(SegmentLengths(c.n, 3), c.four);
        EXPECT_EQ(SegmentLengths(c.n, 7), c.eight);
    }
}

TEST(FadeLineMulti, WorkedExamples) {
    EXPECT_EQ(FadeLine3(kBlack, kWhite, kBlack, u"abcde"),
              u"<Font Color=#808080>a<Font Color=#FFFFFF>b<Font Color=#AAAAAA>c"
              u"<Font Color=#555555>d<Font Color=#000000>e");
    EXPECT_EQ(FadeLine4(kBlack, kRed, kGreen, kBlue, u"abcdefg"),
              u"<Font Color=#550000>a<Font Color=#AA0000>b<Font Color=#FF0000>c"
              u"<Font Color=#808000>d<Font Color=#00FF00>e<Font Color=#008080>f"
              u"<Font Color=#0000FF>g");
}

// Eight distinct colours: red 0x10, 0x20, .. 0x80 (tags "100000" .. "800000").
const std::vector<ColorRef> kEight = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};

TEST(FadeLineMulti, EmptyAndShortLines) {
    for (std::size_t n = 2; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const std::span<const ColorRef> colours(kEight.data(), n);
        EXPECT_EQ(FadeLine(colours, u""), u"");
    }
    // One character: colour 3 from the three-colour fade, colour 2 from the others.
    EXPECT_EQ(FadeLine3(0x10, 0x20, 0x30, u"x"), Piece("300000", u"x"));
    EXPECT_EQ(FadeLine5(0x10, 0x20, 0x30, 0x40, 0x50, u"x"), Piece("200000", u"x"));
    // Seven characters through eight colours: exactly c2..c8.
    EXPECT_EQ(ColoursOf(FadeLine(kEight, u"abcdefg")),
              (std::vector<std::string>{"200000", "300000", "400000", "500000", "600000", "700000",
                                        "800000"}));
    // Fourteen characters: two each, the fourth carries c3 and the last c8.
    const auto fourteen = ColoursOf(FadeLine(kEight, u"abcdefghijklmn"));
    EXPECT_EQ(fourteen[3], "300000");
    EXPECT_EQ(fourteen[13], "800000");
}

TEST(FadeLineMulti, SinglePrecisionDiffersFromDouble) {
    // 255 / 14 * 7 is just below 127.5 in single precision.
    const std::u16string segment = PaintSegment({0, 0, 0}, {255, 255, 255}, u"abcdefghijklmn");
    EXPECT_EQ(ColoursOf(segment)[6], "7F7F7F");
    EXPECT_EQ(PaintSegment({1, 2, 3}, {4, 5, 6}, u""), u"");
    // The same through every multi-colour fade: a first segment of 14
    // characters from black to white (double precision would give 808080).
    for (std::size_t count = 3; count <= 8; ++count) {
        SCOPED_TRACE(count);
        std::vector<ColorRef> colours(count, kWhite);
        colours[0] = kBlack;
        const std::u16string line(14 * (count - 1), u'x');
        EXPECT_EQ(ColoursOf(FadeLine(colours, line))[6], "7F7F7F");
    }
}

TEST(FadeLineMulti, MembersAgreeWithTheGenericEntry) {
    const std::u16string line = u"The quick brown fox jumps over the lazy dog";
    const auto& c = kEight;
    EXPECT_EQ(FadeLine3(c[0], c[1], c[2], line), FadeLine(std::span(c).first(3), line));
    EXPECT_EQ(FadeLine6(c[0], c[1], c[2], c[3], c[4], c[5], line),
              FadeLine(std::span(c).first(6), line));
    EXPECT_EQ(FadeLine8(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], line), FadeLine(c, line));
    // Colours beyond 2..8 leave the line as it is.
    EXPECT_EQ(FadeLine(std::span(c).first(1), line), line);
}

TEST(FadeLineMulti, YieldsOncePerDealingPass) {
    const struct {
        std::size_t colours, length, passes;
    } cases[] = {
        {3, 10, 0}, {2, 10, 0}, {4, 0, 1}, {4, 1, 1},   {4, 3, 1},
        {4, 4, 2},  {8, 7, 1},  {8, 8, 2}, {8, 80, 12}, {5, 1000, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, " << c.length << " chars");
        int calls = 0;
        FadeLine(std::span(kEight).first(c.colours), std::u16string(c.length, u'a'),
                 [&calls] { ++calls; });
        EXPECT_EQ(calls, static_cast<int>(c.passes));
    }
}

TEST(FadeLineMulti, FadeInsideTheYieldDoesNotDisturbTheOuterOne) {
    const std::u16string outerLine = u"outer line being faded";
    const std::u16string innerLine = u"inner";
    const std::u16string expectedOuter = FadeLine(kEight, outerLine);
    const std::u16string expectedInner = FadeLine(std::span(kEight).first(4), innerLine);
    int depth = 0;
    std::vector<std::u16string> inner;
    const YieldStep yield = [&] {
        if (depth++ == 0) inner.push_back(FadeLine(std::span(kEight).first(4), innerLine, yield));
        --depth;
    };
    EXPECT_EQ(FadeLine(kEight, outerLine, yield), expectedOuter);
    ASSERT_FALSE(inner.empty());
    for (const auto& result : inner) EXPECT_EQ(result, expectedInner);
}

TEST(FadeLineMulti, SurrogatePairsStayWhole) {
    const std::u16string clef = u"\U0001D11E";  // one character, two units
    const std::u16string line = u"a" + clef + u"b";
    // Three characters: the pair takes the middle colour and its own single piece.
    EXPECT_EQ(FadeLine2(kBlack, kWhite, line),
              Piece("555555", u"a") + Piece("AAAAAA", clef) + Piece("FFFFFF", u"b"));
    // Four colours over three characters: one per segment, colours 2, 3, 4.
    EXPECT_EQ(FadeLine4(kBlack, kRed, kGreen, kBlue, line),
              Piece("FF0000", u"a") + Piece("00FF00", clef) + Piece("0000FF", u"b"));
    // A lone surrogate is a character of its own.
    const std::u16string lone = u"a\xD800";
    EXPECT_EQ(FadeLine2(kBlack, kWhite, lone).size(), 42u);
}

TEST(FadeLineMulti, LongLinesFadeWithAWiderCount) {
    for (std::size_t n : {32767u, 32768u, 70001u}) {
        SCOPED_TRACE(n);
        const std::u16string line(n, u'z');
        const auto three = ColoursOf(FadeLine3(kBlack, kWhite, kBlack, line));
        const auto eight = ColoursOf(FadeLine(kEight, line));
        ASSERT_EQ(three.size(), n);
        ASSERT_EQ(eight.size(), n);
        EXPECT_EQ(three.back(), "000000");
        EXPECT_EQ(eight.back(), "800000");
    }
}

}  // namespace
}  // namespace tintwell::fade
