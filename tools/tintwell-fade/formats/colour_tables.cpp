// The colours of the dialects that name colours by number: mIRC's 99 and xterm's 256.
#include "tools/tintwell-fade/formats/colour_tables.h"

#include <cstddef>

namespace tintwell::tools {

// mirc.com/colors.html: 0..15 the classic colours, 16..98 the extended ones
// with their RGB values as documented there (and in modern.ircdocs.horse).
const std::array<std::uint32_t, 99> kMircColours = {
    0xFFFFFF, 0x000000, 0x00007F, 0x009300, 0xFF0000, 0x7F0000, 0x9C009C, 0xFC7F00,  // 0..7
    0xFFFF00, 0x00FC00, 0x009393, 0x00FFFF, 0x0000FC, 0xFF00FF, 0x7F7F7F, 0xD2D2D2,  // 8..15
    0x470000, 0x472100, 0x474700, 0x324700, 0x004700, 0x00472C, 0x004747, 0x002747,  // 16..23
    0x000047, 0x2E0047, 0x470047, 0x47002A, 0x740000, 0x743A00, 0x747400, 0x517400,  // 24..31
    0x007400, 0x007449, 0x007474, 0x004074, 0x000074, 0x4B0074, 0x740074, 0x740045,  // 32..39
    0xB50000, 0xB56300, 0xB5B500, 0x7DB500, 0x00B500, 0x00B571, 0x00B5B5, 0x0063B5,  // 40..47
    0x0000B5, 0x7500B5, 0xB500B5, 0xB5006B, 0xFF0000, 0xFF8C00, 0xFFFF00, 0xB2FF00,  // 48..55
    0x00FF00, 0x00FFA0, 0x00FFFF, 0x008CFF, 0x0000FF, 0xA500FF, 0xFF00FF, 0xFF0098,  // 56..63
    0xFF5959, 0xFFB459, 0xFFFF71, 0xCFFF60, 0x6FFF6F, 0x65FFC9, 0x6DFFFF, 0x59B4FF,  // 64..71
    0x5959FF, 0xC459FF, 0xFF66FF, 0xFF59BC, 0xFF9C9C, 0xFFD39C, 0xFFFF9C, 0xE2FF9C,  // 72..79
    0x9CFF9C, 0x9CFFDB, 0x9CFFFF, 0x9CD3FF, 0x9C9CFF, 0xDC9CFF, 0xFF9CFF, 0xFF94D3,  // 80..87
    0x000000, 0x131313, 0x282828, 0x363636, 0x4D4D4D, 0x656565, 0x818181, 0x9F9F9F,  // 88..95
    0xBCBCBC, 0xE2E2E2, 0xFFFFFF,                                                    // 96..98
};

int NearestMirc(int red, int green, int blue) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int code = 0; code < static_cast<int>(kMircColours.size()); ++code) {
        const std::uint32_t c = kMircColours[static_cast<std::size_t>(code)];
        const int dr = static_cast<int>(c >> 16) - red;
        const int dg = static_cast<int>(c >> 8 & 0xFF) - green;
        const int db = static_cast<int>(c & 0xFF) - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) best = code, bestDistance = distance;
    }
    return best;
}

int NearestXterm256(int red, int green, int blue) {
    // The cube's levels are 0, 95, 135, 175, 215, 255; the nearest level of a
    // component is found by the midpoints between them.
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const int r = level(red), g = level(green), b = level(blue);
    const auto distance = [&](int cr, int cg, int cb) {
        return (cr - red) * (cr - red) + (cg - green) * (cg - green) + (cb - blue) * (cb - blue);
    };
    const int cube = 16 + 36 * r + 6 * g + b;
    const int cubeDistance = distance(kLevels[r], kLevels[g], kLevels[b]);
    // Greys 232..255 are 8, 18, .., 238.
    const int average = (red + green + blue) / 3;
    const int grey = average < 3 ? 0 : average > 238 ? 23 : (average - 3) / 10;
    const int greyValue = 8 + 10 * grey;
    const int greyDistance = distance(greyValue, greyValue, greyValue);
    return greyDistance < cubeDistance ? 232 + grey : cube;
}

}  // namespace tintwell::tools
