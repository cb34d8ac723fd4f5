// Checks that the sample palettes shipped in fades/ are exactly what the writer makes of their
// palettes.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "palette/palette_format.h"

namespace tintwell::palette {
namespace {

struct Sample {
    const char* file;
    std::array<form::ColorRef, 8> colours;  // 0x00BBGGRR, co1..co8
    int count;
};

// The same palettes as given to tintwell-fade --save when the files were made.
const Sample kSamples[] = {
    {"rainbow.fad",
     {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF0080, 0xFF00FF},
     8},
    {"sunset.fad", {0x00D7FF, 0x008CFF, 0x0045FF, 0x8515C7, 0x82004B, 0, 0, 0}, 5},
    {"ocean.fad", {0xFFFFE0, 0xD0E040, 0xFF901E, 0x8B0000, 0, 0, 0, 0}, 4},
    {"greyscale.fad", {0xFFFFFF, 0x808080, 0x000000, 0, 0, 0, 0, 0}, 3},
};

TEST(SamplePalettes, MatchTheWriter) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        std::ifstream in(std::string(TINTWELL_SOURCE_DIR) + "/fades/" + sample.file,
                         std::ios::binary);
        ASSERT_TRUE(in.is_open());
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        PaletteRecord record = InitialRecord();
        FillRecord(record, Palette{sample.colours, sample.count});
        EXPECT_EQ(bytes, QuoteItem(BuildFileText(record)));
    }
}

}  // namespace
}  // namespace tintwell::palette
