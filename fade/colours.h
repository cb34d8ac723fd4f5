// The colour type and the colour count that every layer shares.
#pragma once

#include <cstdint>

namespace tintwell::fade {

// A colour as 0x00BBGGRR: red in bits 0..7, green in 8..15, blue in 16..23.
using ColorRef = std::uint32_t;

// A fade takes kMinColours..kMaxColours colours; the palette has kMaxColours
// swatches, of which the colour count says how many fade.
inline constexpr int kMinColours = 2;
inline constexpr int kMaxColours = 8;
// The colour count the window starts with and a palette has by default.
inline constexpr int kDefaultColourCount = 2;

}  // namespace tintwell::fade
