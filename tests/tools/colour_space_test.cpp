// Tests of the fade's colour spaces: OKLab and HSV against published and hand-worked values, and
// the engine's cut followed character by character.
#include "tools/tintwell-fade/colour_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "fade/fade_internal.h"
#include "tests/tools/command_streams.h"
#include "tools/tintwell-fade/fade_command.h"

namespace tintwell::tools {
namespace {

// Collects the colours a fade hands its sink, as #RRGGBB texts.
class ColourList : public fade::FadeSink {
public:
    void begin(std::size_t characters, std::size_t) override {
        begun = characters;
        colours.clear();
    }
    void run(const fade::ColourRun& run) override {
        for (std::size_t k = 0; k < run.count; ++k) {
            char text[8];
            std::snprintf(text, sizeof text, "#%02X%02X%02X", run.red[k], run.green[k],
                          run.blue[k]);
            colours.emplace_back(text);
        }
    }
    std::size_t begun = 0;
    std::vector<std::string> colours;
};

// 0x00BBGGRR from #RRGGBB's components.
constexpr fade::ColorRef Colour(int red, int green, int blue) {
    return static_cast<fade::ColorRef>(red | green << 8 | blue << 16);
}

std::vector<std::string> Fade(ColourSpace space, std::vector<fade::ColorRef> colours,
                              std::size_t characters) {
    ColourList sink;
    FadeInSpace(space, colours, characters, sink);
    EXPECT_EQ(sink.begun, characters);
    return sink.colours;
}

// sRGB primaries and white in OKLab, as CSS Color 4 and oklch.com list them
// (red oklab(0.62796 0.22486 0.12585), ...), to the 4 decimals given there.
TEST(ColourSpace, OklabOfKnownColours) {
    struct Case {
        Srgb colour;
        Oklab expected;
    };
    const Case cases[] = {
        {{1, 1, 1}, {1.0, 0.0, 0.0}},
        {{0, 0, 0}, {0.0, 0.0, 0.0}},
        {{1, 0, 0}, {0.62796, 0.22486, 0.12585}},
        {{0, 1, 0}, {0.86644, -0.23389, 0.17950}},
        {{0, 0, 1}, {0.45201, -0.03246, -0.31153}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.colour.red << "," << c.colour.green << "," << c.colour.blue);
        const Oklab got = ToOklab(c.colour);
        EXPECT_NEAR(got.lightness, c.expected.lightness, 1e-4);
        EXPECT_NEAR(got.a, c.expected.a, 1e-4);
        EXPECT_NEAR(got.b, c.expected.b, 1e-4);
    }
}

// Every palette colour survives the way into each space and back: a fade
// ends each segment on its palette colour exactly, as the engine does.
TEST(ColourSpace, EightBitColoursComeBackUnchanged) {
    for (int red = 0; red < 256; red += 5) {
        for (int green = 0; green < 256; green += 3) {
            for (int blue = 0; blue < 256; blue += 7) {
                const fade::Rgb c{red, green, blue};
                for (const ColourSpace space : {ColourSpace::kOklab, ColourSpace::kHsv}) {
                    ASSERT_EQ(Mixer(space, c, c).at(1.0), c) << red << "," << green << "," << blue;
                    ASSERT_EQ(Mixer(space, fade::Rgb{}, c).at(1.0), c);
                    ASSERT_EQ(Mixer(space, c, fade::Rgb{}).at(0.0), c);
                }
            }
        }
    }
}

// The mixer finds OKLab's 8-bit components by the bounds between them; the
// sRGB transfer function rounded gives the same on random mixes.
TEST(ColourSpace, OklabComponentsMatchTheTransferFunction) {
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int32_t> component(0, 255);
    std::uniform_real_distribution<double> fraction(0, 1);
    const auto round = [](double v) {
        return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255));
    };
    for (int k = 0; k < 20000; ++k) {
        const fade::Rgb from{component(random), component(random), component(random)};
        const fade::Rgb to{component(random), component(random), component(random)};
        const double t = fraction(random);
        const auto lab = [](fade::Rgb c) {
            return ToOklab(Srgb{c.red / 255.0, c.green / 255.0, c.blue / 255.0});
        };
        const Oklab a = lab(from), b = lab(to);
        const Srgb expected = FromOklab(Oklab{a.lightness + (b.lightness - a.lightness) * t,
                                              a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t});
        ASSERT_EQ(Mixer(ColourSpace::kOklab, from, to).at(t),
                  (fade::Rgb{round(expected.red), round(expected.green), round(expected.blue)}))
            << k;
    }
}

// Worked by hand: the middle of black and white in OKLab has L = 0.5, so each
// of l, m, s is 0.125 and linear red, green and blue are 0.125;
// 1.055 * 0.125^(1/2.4) - 0.055 = 0.38857, times 255 is 99.09: #636363 (RGB:
// 127.5, to even 128, #808080).
TEST(ColourSpace, OklabMiddleOfBlackAndWhite) {
    const std::vector<fade::ColorRef> blackWhite = {0, 0xFFFFFF};
    EXPECT_EQ(Fade(ColourSpace::kOklab, blackWhite, 2),
              (std::vector<std::string>{"#636363", "#FFFFFF"}));
    EXPECT_EQ(Fade(ColourSpace::kRgb, blackWhite, 2),
              (std::vector<std::string>{"#808080", "#FFFFFF"}));
}

// Between complementary colours RGB passes through grey; OKLab keeps the
// colour and takes the middle of the ends' lightness: red and cyan are
// oklab(0.62796 0.22486 0.12585) and oklab(0.90540 -0.03990 -0.10918) in CSS
// Color 4's tables, so the middle is L 0.7667, a 0.0925, b 0.0083. That lies
// just outside sRGB, and clipping to it keeps the lightness and some chroma.
TEST(ColourSpace, OklabHasNoGreyBetweenOpposites) {
    const std::vector<fade::ColorRef> redCyan = {Colour(255, 0, 0), Colour(0, 255, 255)};
    EXPECT_EQ(Fade(ColourSpace::kRgb, redCyan, 2)[0], "#808080");
    const fade::Rgb middle = Mixer(ColourSpace::kOklab, {255, 0, 0}, {0, 255, 255}).at(0.5);
    const Oklab got = ToOklab(Srgb{middle.red / 255.0, middle.green / 255.0, middle.blue / 255.0});
    // Within what rounding to 8 bits per component moves.
    EXPECT_NEAR(got.lightness, 0.7667, 5e-3);
    EXPECT_GT(std::hypot(got.a, got.b), 0.05);  // grey is 0
    EXPECT_GT(got.a, 0);                        // red's side, not cyan's
}

// HSV hues worked by hand (hue h in the sector from 300 to 360 gives red 1,
// green 0, blue 1 - (h - 300) / 60), halves to even.
TEST(ColourSpace, HsvTakesTheShorterWayRound) {
    struct Case {
        const char* name;
        std::vector<fade::ColorRef> colours;
        std::size_t characters;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Red (0) to magenta (300) goes down through 345, 330, 315, not through green.
        {"red to magenta",
         {Colour(255, 0, 0), Colour(255, 0, 255)},
         4,
         {"#FF0040", "#FF0080", "#FF00BF", "#FF00FF"}},
        // Magenta to red goes up across 360 and ends on 0.
        {"magenta to red",
         {Colour(255, 0, 255), Colour(255, 0, 0)},
         4,
         {"#FF00BF", "#FF0080", "#FF0040", "#FF0000"}},
        // Red (0) to blue (240): the short way is through magenta (300); RGB gives #800080.
        {"red to blue", {Colour(255, 0, 0), Colour(0, 0, 255)}, 2, {"#FF00FF", "#0000FF"}},
        // A grey (white) takes the other end's hue: white to blue stays at 240.
        {"white to blue", {Colour(255, 255, 255), Colour(0, 0, 255)}, 2, {"#8080FF", "#0000FF"}},
        // Red to cyan is 180 both ways: upwards, through 90 (red 0.5, green 1).
        {"red to cyan", {Colour(255, 0, 0), Colour(0, 255, 255)}, 2, {"#80FF00", "#00FFFF"}},
        // Three colours: segments of 1 and 1 (halves to even of 2 / 2 = 1).
        {"three",
         {Colour(255, 0, 0), Colour(255, 0, 255), Colour(0, 0, 255)},
         2,
         {"#FF00FF", "#0000FF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fade(ColourSpace::kHsv, c.colours, c.characters), c.expected);
    }
}

// The engine's arithmetic, written out: the i-th of m characters gets
// start + (end - start) / m * i, in double for two colours, float for more.
fade::Rgb EngineMix(bool twoColours, fade::Rgb from, fade::Rgb to, std::size_t i, std::size_t m) {
    const auto one = [&](std::int32_t a, std::int32_t b) -> std::int32_t {
        if (twoColours) {
            const double step = static_cast<double>(b - a) / static_cast<double>(m);
            return fade::internal::RoundHalfEven(step * static_cast<double>(i) + a);
        }
        const float step = static_cast<float>(b - a) / static_cast<float>(m);
        return fade::internal::RoundHalfEven(step * static_cast<float>(i) + static_cast<float>(a));
    };
    return fade::Rgb{one(from.red, to.red), one(from.green, to.green), one(from.blue, to.blue)};
}

// The other spaces place each character by fade::CutLine: with the engine's
// own mix it gives the engine's colours, for every count of colours and
// line lengths around the dealing's edges.
TEST(ColourSpace, CutFollowsTheEngineCharacterByCharacter) {
    std::mt19937 random(18);
    std::uniform_int_distribution<fade::ColorRef> anyColour(0, 0xFFFFFF);
    std::uniform_int_distribution<std::size_t> anyLength(0, 400);
    for (int round = 0; round < 600; ++round) {
        const std::size_t count = 2 + static_cast<std::size_t>(round) % 7;
        std::vector<fade::ColorRef> colours(count);
        for (auto& c : colours) c = anyColour(random);
        // Now and then a colour with a top byte, which moves its digits.
        if (round % 10 == 0) colours[0] |= 0x3A000000;
        const std::size_t characters = round < 40    ? static_cast<std::size_t>(round) % 20
                                       : round == 41 ? 40000
                                                     : anyLength(random);
        SCOPED_TRACE(::testing::Message() << count << " colours, " << characters << " characters");
        ColourList engine, cut;
        fade::FadeLine(colours, characters, engine);
        FadeBySegments(colours, characters, cut, [&](std::size_t k, std::size_t i, std::size_t m) {
            return EngineMix(count == 2, fade::ColourComponents(colours[k]),
                             fade::ColourComponents(colours[k + 1]), i, m);
        });
        ASSERT_EQ(cut.begun, engine.begun);
        ASSERT_EQ(cut.colours, engine.colours);
    }
}

TEST(ColourSpace, CutOfOtherCountsIsNothing) {
    std::array<std::size_t, 7> lengths{};
    EXPECT_EQ(fade::CutLine(1, 5, lengths), 0u);
    EXPECT_EQ(fade::CutLine(9, 5, lengths), 0u);
    ColourList sink;
    FadeInSpace(ColourSpace::kOklab, std::vector<fade::ColorRef>{0xFF}, 5, sink);
    EXPECT_TRUE(sink.colours.empty());
}

using testing::RunCommand;

TEST(ColourSpace, CommandOption) {
    const auto oklab = RunCommand({"--colors", "000000,FFFFFF", "--space", "oklab", "ab"});
    EXPECT_EQ(oklab.status, kExitOk) << oklab.err;
    EXPECT_EQ(oklab.out, "<Font Color=#636363>a<Font Color=#FFFFFF>b\n");
    const auto hsv = RunCommand({"--colors=red,blue", "--space=hsv"}, "ab\n");
    EXPECT_EQ(hsv.out, "<Font Color=#FF00FF>a<Font Color=#0000FF>b\n");
    // rgb is the engine's fade, byte for byte.
    const std::string line = "h\xC3\xA9llo w\xC3\xB6rld, a longer line of text\n";
    for (const char* colours : {"red,blue", "red,gold,green,blue,navy,white,black,pink"}) {
        EXPECT_EQ(RunCommand({"--colors", colours, "--space", "rgb"}, line).out,
                  RunCommand({"--colors", colours}, line).out);
    }
    // Every format and --whole mix in the space asked for.
    EXPECT_EQ(RunCommand({"--colors=red,blue", "--space=hsv", "--format=bbcode"}, "ab\n").out,
              "[color=#FF00FF]a[/color][color=#0000FF]b[/color]\n");
    EXPECT_EQ(RunCommand({"--colors=red,blue", "--space=hsv", "--whole"}, "a\nb\n").out,
              "<Font Color=#FF00FF>a\n<Font Color=#0000FF>b\n");
    const auto bad = RunCommand({"--colors", "red,blue", "--space", "lab", "x"});
    EXPECT_EQ(bad.status, kExitUsage);
    EXPECT_NE(bad.err.find("unknown colour space 'lab' (rgb, oklab or hsv)"), std::string::npos)
        << bad.err;
}

}  // namespace
}  // namespace tintwell::tools
