// The colours of the dialects that name colours by number: mIRC's 99 and xterm's 256.
#pragma once

#include <array>
#include <cstdint>

namespace tintwell::tools {

// mIRC's 99 colours (codes 0..98) as 0xRRGGBB: the 16 classic ones and the 83 extended ones.
extern const std::array<std::uint32_t, 99> kMircColours;

// The mIRC colour code (0..98) nearest to red, green, blue by squared distance; of equally near
// ones the lowest code (the classic 16 first).
int NearestMirc(int red, int green, int blue);

// The index (16..255) of the xterm colour nearest to red, green, blue: the 6x6x6 cube or the 24
// greys, by squared distance.
int NearestXterm256(int red, int green, int blue);

}  // namespace tintwell::tools
