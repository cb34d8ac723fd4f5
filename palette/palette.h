// The palette as a plain value: the colours of the eight swatches and the colour count.
#pragma once

#include <array>

#include "fade/colours.h"

namespace tintwell::palette {

using fade::ColorRef;

struct Palette {
    std::array<ColorRef, fade::kMaxColours> colours{};  // co1..co8
    int count = fade::kDefaultColourCount;              // 2..8: the first count colours fade
    friend bool operator==(const Palette&, const Palette&) = default;
};

// Red, green and blue of a colour, each 0..255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// c AND 0xFF, (c / 256) AND 0xFF, (c / 65536) AND 0xFF.
Rgb SplitComponents(ColorRef colour);
// red + 256 * green + 65536 * blue.
ColorRef CombineComponents(int red, int green, int blue);

}  // namespace tintwell::palette
