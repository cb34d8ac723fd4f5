// The fade engine's steps, each named after what it does: for the engine's own tests.
//
// Callers fade through fade.h; nothing else in the program uses these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fade/fade.h"

namespace tintwell::fade::internal {

struct Components {
    std::int16_t red = 0;
    std::int16_t green = 0;
    std::int16_t blue = 0;
    friend bool operator==(const Components&, const Components&) = default;
};

// Red, green and blue of a colour, taken by the character positions of its
// hexadecimal text, padded to six digits (so a set top byte moves the digits,
// as the text says).
Components SplitColour(ColorRef colour);

// Number of characters of a line: UTF-16 units, a surrogate pair counting once.
std::size_t CharacterCount(std::u16string_view line);

// Lengths, in characters, of the segments for a line of n characters cut for
// segments segments (2..7). For 2 segments: n / 2 rounded half to even first.
// For 3..7: dealt one character per segment per pass, yield called at the
// start of every pass. The first pass always runs: for n = 0 it gives the
// first segment the length 1, which stays empty because the line is.
std::vector<std::size_t> SegmentLengths(std::size_t n, std::size_t segments,
                                        const YieldStep& yield = {});

// One segment from start to end, single precision, as markup: the i-th of m
// characters gets start + (end - start) / m * i per component, halves to even.
std::u16string PaintSegment(Components start, Components end, std::u16string_view segment);

// Round half to even, for the two precisions the engine uses: the rounding
// of every component it computes (-1 < value < 256; exact for |value| below
// 2^51 in double and 2^22 in float).
std::int32_t RoundHalfEven(double value);
std::int32_t RoundHalfEven(float value);

}  // namespace tintwell::fade::internal
