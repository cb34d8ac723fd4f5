// The fade engine: a line and 2..8 colours give every character its own colour.
//
// The engine computes each character's colour and hands it, with the
// character's UTF-16 units, to a sink; formats are sinks. The chat client's
// markup ("<Font Color=#RRGGBB>" before every character, fade/markup.h) is
// the one the program sends; the command-line companion adds others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "fade/colours.h"

namespace tintwell::fade {

// The step that lets the user-interface thread handle its pending events.
// The 4- to 8-colour fades call it once at the start of every dealing pass;
// an empty function does nothing.
using YieldStep = std::function<void()>;

// Consecutive characters of a line with their colours: character k (0 ..
// count - 1) has the components red[k], green[k], blue[k] (each 0..255) and
// takes units[k] UTF-16 units (1, or 2 for a surrogate pair) of text, which
// holds the characters' units in order (both null when the sink keeps the
// line's text itself).
struct ColourRun {
    const std::int32_t* red = nullptr;
    const std::int32_t* green = nullptr;
    const std::int32_t* blue = nullptr;
    const std::uint8_t* units = nullptr;
    const char16_t* text = nullptr;
    std::size_t count = 0;
};

// Receives a faded line: begin() once, then runs that together hold every
// character of the line in order. A line of no characters gets begin() only.
class FadeSink {
public:
    virtual ~FadeSink() = default;
    // The line's number of characters (a surrogate pair counts once) and of
    // UTF-16 units.
    virtual void begin(std::size_t characters, std::size_t units) = 0;
    virtual void run(const ColourRun& run) = 0;
};

// Fades line through colours.size() colours (2..8), in order, into sink.
// Two colours: double precision. Three to eight: the line is cut into
// segments, each painted in single precision; three colours cut it in halves
// (halves to even) and never yield, four to eight deal the characters out
// and call yield once per pass. Any other number of colours hands the sink
// nothing at all. A surrogate pair is one character; lines of any length are
// faded.
void FadeLine(std::span<const ColorRef> colours, std::u16string_view line, FadeSink& sink,
              const YieldStep& yield = {});

// The same for a line of that many characters whose text the sink keeps
// itself (in another form than UTF-16): begin() gets no units, and the runs
// carry the colours only, with null units and text.
void FadeLine(std::span<const ColorRef> colours, std::size_t characters, FadeSink& sink,
              const YieldStep& yield = {});

// The same, as the chat client's markup (fade/markup.h); any number of
// colours other than 2..8 gives the line back unchanged.
std::u16string FadeLine(std::span<const ColorRef> colours, std::u16string_view line,
                        const YieldStep& yield = {});

// Where a line's characters lie between the colours, for fades that mix two
// colours another way than the engine (the command's colour spaces).

// The red, green and blue (each 0..255) the fades take from a colour.
struct Rgb {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb ColourComponents(ColorRef colour);

// The fades' cut of a line of that many characters for colourCount (2..8)
// colours: segment k (0 .. colourCount - 2) runs from colour k to colour k + 1
// over lengths[k] characters, and the i-th of its m characters (i = 1 .. m)
// lies at the fraction i / m, the last on colour k + 1 itself. The lengths
// add up to characters. Returns the number of segments, colourCount - 1, or 0
// for any other count. Never yields.
std::size_t CutLine(std::size_t colourCount, std::size_t characters,
                    std::span<std::size_t, 7> lengths);

// The members of the fade family, as the fade-on-Enter handler calls them.
std::u16string FadeLine2(ColorRef c1, ColorRef c2, std::u16string_view line);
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

}  // namespace tintwell::fade
