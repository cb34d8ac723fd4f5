// The fade engine: a line and 2..8 colours become per-character colour markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::fade {

// A colour as 0x00BBGGRR: red in bits 0..7, green in 8..15, blue in 16..23.
using ColorRef = std::uint32_t;

// The step that lets the user-interface thread handle its pending events.
// The 4- to 8-colour fades call it once at the start of every dealing pass;
// an empty function does nothing.
using YieldStep = std::function<void()>;

struct Components {
    std::int16_t red = 0;
    std::int16_t green = 0;
    std::int16_t blue = 0;
    friend bool operator==(const Components&, const Components&) = default;
};

// Hexadecimal text of value (capital letters, negative values as 32-bit two's
// complement), padded on the left with zeros to six digits; never cut.
std::string HexPad6(std::int32_t value);

// Red, green and blue of a colour, taken by the character positions of its
// HexPad6 text (so a set top byte moves the digits, as the text says).
Components SplitColour(ColorRef colour);

// Six digits, red first: HexPad6(red * 65536 + green * 256 + blue).
std::string HtmlColourText(std::int16_t red, std::int16_t green, std::int16_t blue);

// "<Font Color=#RRGGBB>" followed by the character (one UTF-16 unit, or a
// surrogate pair kept whole).
std::u16string ColourPiece(std::int16_t red, std::int16_t green, std::int16_t blue,
                           std::u16string_view character);

// Length of every piece's tag, "<Font Color=#RRGGBB>".
inline constexpr std::size_t kTagLength = 20;
// Units reserved per input unit: the tag plus the unit itself.
inline constexpr std::size_t kUnitsPerCharacter = kTagLength + 1;

// Number of characters of a line: UTF-16 units, a surrogate pair counting once.
std::size_t CharacterCount(std::u16string_view line);

// Two colours, double precision.
std::u16string FadeLine2(ColorRef c1, ColorRef c2, std::u16string_view line);

// Three to eight colours, single precision per segment. FadeLine3 cuts the
// line in halves (halves to even) and never yields; FadeLine4..8 deal the
// characters out and call yield once per pass.
std::u16string FadeLine3(ColorRef c1, ColorRef c2, ColorRef c3, std::u16string_view line);
std::u16string FadeLine4(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4,
                         std::u16string_view line, const YieldStep& yield = {});
std::u16string FadeLine5(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         std::u16string_view line, const YieldStep& yield = {});
std::u16string FadeLine6(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, std::u16string_view line, const YieldStep& yield = {});
std::u16string FadeLine7(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, ColorRef c7, std::u16string_view line,
                         const YieldStep& yield = {});
std::u16string FadeLine8(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, ColorRef c7, ColorRef c8, std::u16string_view line,
                         const YieldStep& yield = {});

// The member for colours.size() colours (2..8), called with the colours in
// order. Any other number of colours gives the line back unchanged.
std::u16string FadeLine(std::span<const ColorRef> colours, std::u16string_view line,
                        const YieldStep& yield = {});

// Lengths, in characters, of the segments for a line of n characters cut for
// segments segments (2..7). For 2 segments: n / 2 rounded half to even first.
// For 3..7: dealt one character per segment per pass, yield called at the
// start of every pass (once for n = 0, which leaves all lengths 0).
std::vector<std::size_t> SegmentLengths(std::size_t n, std::size_t segments,
                                        const YieldStep& yield = {});

// One segment from start to end, single precision: the i-th of m characters
// gets start + (end - start) / m * i per component, halves to even.
std::u16string PaintSegment(Components start, Components end, std::u16string_view segment);

// Round half to even, for the two precisions the engine uses.
std::int16_t RoundHalfEven(double value);
std::int16_t RoundHalfEven(float value);

}  // namespace tintwell::fade
