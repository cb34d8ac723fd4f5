// Checks that the sample palettes shipped in fades/ are exactly what the writer makes of their
// palettes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>

#include "fade/fade.h"
#include "palette/palette_format.h"

namespace tintwell::palette {
namespace {

struct Sample {
    const char* file;
    std::array<fade::ColorRef, 8> colours;  // 0x00BBGGRR, co1..co8
    int count;
};

// The same palettes as given to tintwell-fade --save when the files were made.
const Sample kSamples[] = {
    {"rainbow.fad",
     {0x0000FF, 0x0060E0, 0x0B86B8, 0x008000, 0x8B8B00, 0xFF0000, 0xFF0080, 0xC000C0},
     8},
    {"sunset.fad", {0x0B86B8, 0x1E69D2, 0x0045FF, 0x3C14DC, 0x8515C7, 0x82004B, 0, 0}, 6},
    {"ocean.fad", {0x808000, 0xB48246, 0xE16941, 0x800000, 0, 0, 0, 0}, 4},
    {"greyscale.fad", {0x808080, 0x000000, 0x808080, 0, 0, 0, 0, 0}, 3},
};

std::string Read(const char* file) {
    std::ifstream in(std::string(TINTWELL_SOURCE_DIR) + "/fades/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SamplePalettes, MatchTheWriter) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        const std::string bytes = Read(sample.file);
        ASSERT_FALSE(bytes.empty());
        PaletteRecord record = InitialRecord();
        FillRecord(record, Palette{sample.colours, sample.count});
        EXPECT_EQ(bytes, QuoteItem(BuildFileText(record)));
    }
}

// WCAG contrast of a colour (components 0..255) against white.
double ContrastWithWhite(int red, int green, int blue) {
    const auto linear = [](int component) {
        const double c = component / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
    return 1.05 / (luminance + 0.05);
}

// Collects the colours of every character of a faded line.
class ColourCollector : public fade::FadeSink {
public:
    void begin(std::size_t, std::size_t) override {}
    void run(const fade::ColourRun& run) override {
        for (std::size_t k = 0; k < run.count; ++k) {
            colours.insert(run.red[k] << 16 | run.green[k] << 8 | run.blue[k]);
        }
    }
    std::set<int> colours;
};

// The chat shows lines on white: every colour a fade of a sample palette
// makes, at any line length, stays readable there (contrast 3:1 or more).
TEST(SamplePalettes, EveryFadedColourIsReadableOnWhite) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        const Palette palette = ReadPaletteFile(Read(sample.file)).palette;
        ColourCollector collector;
        for (std::size_t length = 1; length <= 300; ++length) {
            fade::FadeLine(std::span(palette.colours.data(), palette.count),
                           std::u16string(length, u'x'), collector);
        }
        fade::FadeLine(std::span(palette.colours.data(), palette.count),
                       std::u16string(32767, u'x'), collector);
        for (int rgb : collector.colours) {
            SCOPED_TRACE(::testing::Message() << std::hex << rgb);
            EXPECT_GE(ContrastWithWhite(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF), 3.0);
        }
    }
}

}  // namespace
}  // namespace tintwell::palette
