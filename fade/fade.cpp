// The fade engine: colour codes, the two-colour fade and the multi-colour fades.
#include "fade/fade.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "fade/fade_internal.h"
#include "fade/markup.h"

namespace tintwell::fade {
namespace {

using internal::Components;
using internal::SplitColour;

// Units taken by the character that starts at position pos: 2 for a high
// surrogate followed by a low one, else 1. Without a branch, as it runs for
// every character; the unit after the last is never read.
std::size_t CharacterUnits(std::u16string_view line, std::size_t pos) {
    const char16_t next = line[std::min(pos + 1, line.size() - 1)];
    const bool pair =
        (line[pos] & 0xFC00) == 0xD800 && (next & 0xFC00) == 0xDC00 && pos + 1 < line.size();
    return 1 + static_cast<std::size_t>(pair);
}

// Round half to even for the values a fade computes (-1 < value < 256):
// adding 1.5 * 2^(digits - 1) pushes the fraction out of the significand, so
// the addition itself rounds to an integer in the default round-to-nearest
// mode, a half going to the even neighbour; subtracting it again is exact.
// Two additions and no branch, so the per-character loops vectorise.
template <typename Real>
constexpr Real kRoundingShift = Real(3) * Real(1ULL << (std::numeric_limits<Real>::digits - 2));

template <typename Real>
std::int32_t RoundSmallHalfEven(Real value) {
    const Real shifted = value + kRoundingShift<Real>;
    return static_cast<std::int32_t>(shifted - kRoundingShift<Real>);
}

// Most characters handed to the sink in one run.
constexpr std::size_t kRunChunk = 256;

// The components of characters first .. first + count - 1 of a run: start +
// step * i per component, each operation rounded to Real, halves to even.
// Kept free of branches and calls so that the compiler can vectorise it.
template <typename Real>
void ComponentChunk(Real step, std::int16_t from, std::int32_t first, std::int32_t count,
                    std::int32_t* out) {
    const auto start = static_cast<Real>(from);
    for (std::int32_t k = 0; k < count; ++k) {
        Real v = step * static_cast<Real>(first + k);
        v = v + start;
        out[k] = RoundSmallHalfEven(v);
    }
}

// Collects the colours of consecutive characters of one line, across
// segments, and hands them to the sink kRunChunk at a time.
class RunCollector {
public:
    explicit RunCollector(FadeSink& sink) : sink_(sink) {}
    ~RunCollector() { flush(); }

    std::size_t room() const { return kRunChunk - count_; }
    std::int32_t* red() { return red_ + count_; }
    std::int32_t* green() { return green_ + count_; }
    std::int32_t* blue() { return blue_ + count_; }
    std::uint8_t* units() { return units_ + count_; }
    // n more characters, whose units start at text, have been filled in.
    // (text is null for a line whose text the sink keeps itself).
    void added(const char16_t* text, std::size_t n) {
        if (count_ == 0) text_ = text;
        count_ += n;
        if (count_ == kRunChunk) flush();
    }
    void flush() {
        if (count_ != 0) {
            sink_.run(
                ColourRun{red_, green_, blue_, text_ != nullptr ? units_ : nullptr, text_, count_});
        }
        count_ = 0;
    }

private:
    FadeSink& sink_;
    std::int32_t red_[kRunChunk], green_[kRunChunk], blue_[kRunChunk];
    std::uint8_t units_[kRunChunk];
    const char16_t* text_ = nullptr;
    std::size_t count_ = 0;
};

// Paints the m characters of text from start to end into the collector: the
// i-th character (i = 1 .. m) gets start + (end - start) / m * i per
// component, computed in Real (double for the two-colour fade, float for
// segments). Without text (a null view) only the colours are collected.
// Kept: i starts at 1, so the first character is one step past the start
// colour and the last is the end colour exactly, as faded lines always were.
template <typename Real>
void PaintRun(RunCollector& out, Components start, Components end, std::u16string_view text,
              std::size_t m) {
    if (m == 0) return;
    const auto step = [m](std::int16_t from, std::int16_t to) {
        const auto difference = static_cast<std::int16_t>(to - from);
        return static_cast<Real>(difference) / static_cast<Real>(m);
    };
    const Real stepRed = step(start.red, end.red);
    const Real stepGreen = step(start.green, end.green);
    const Real stepBlue = step(start.blue, end.blue);
    std::size_t pos = 0;
    for (std::size_t first = 1; first <= m;) {
        // Counts beyond 32 bits would need a wider index; no line gets near that.
        const std::size_t n = std::min(out.room(), m - first + 1);
        const auto count = static_cast<std::int32_t>(n);
        const auto i = static_cast<std::int32_t>(first);
        ComponentChunk(stepRed, start.red, i, count, out.red());
        ComponentChunk(stepGreen, start.green, i, count, out.green());
        ComponentChunk(stepBlue, start.blue, i, count, out.blue());
        const std::size_t runStart = pos;
        if (text.size() == m) {
            // No surrogate pairs: every character is one unit.
            std::memset(out.units(), 1, n);
            pos += n;
        } else if (text.data() != nullptr) {
            std::uint8_t* units = out.units();
            for (std::size_t k = 0; k < n; ++k) {
                units[k] = static_cast<std::uint8_t>(CharacterUnits(text, pos));
                pos += units[k];
            }
        }
        out.added(text.data() != nullptr ? text.data() + runStart : nullptr, n);
        first += n;
    }
}

// A line to fade: its number of characters, and its text when the engine
// hands the units on (null when the sink keeps the text itself).
struct Line {
    std::size_t characters = 0;
    std::u16string_view text;

    // The next count characters from (character, unit) position at (fewer
    // when the line ends first), moving at past them.
    Line take(std::size_t count, std::pair<std::size_t, std::size_t>& at) const {
        auto& [character, unit] = at;
        const std::size_t begin = unit;
        const std::size_t end = std::min(character + count, characters);
        if (text.data() == nullptr) {
            const Line part{end - character, {}};
            character = end;
            return part;
        }
        const std::size_t taken = end - character;
        if (text.size() == characters) {
            unit += taken;  // no surrogate pairs
            character = end;
        }
        for (; character < end; ++character) unit += CharacterUnits(text, unit);
        return Line{taken, text.substr(begin, unit - begin)};
    }
};

// The segment lengths for a line of n characters, one per element of
// lengths (the number of segments): halves for two, dealt for three or more.
void CutLengths(std::size_t n, std::span<std::size_t> lengths, const YieldStep& yield) {
    const std::size_t segments = lengths.size();
    for (std::size_t& length : lengths) length = 0;
    if (segments == 0) return;
    if (segments == 1) {
        lengths[0] = n;
        return;
    }
    if (segments == 2) {
        // n / 2 is exact, so only an odd n lands on a half.
        lengths[0] = n / 2 + ((n % 2 == 1 && (n / 2) % 2 == 1) ? 1 : 0);
        lengths[1] = n - lengths[0];
        return;
    }
    // Deal like cards. Kept: the first pass always runs and yields, even for
    // the empty line, as the fades always have (it gives segment 1 the length
    // 1, which the empty line leaves empty).
    std::size_t left = n;
    bool dealing = true;
    while (dealing) {
        if (yield) yield();
        for (std::size_t k = 0; k < segments; ++k) {
            ++lengths[k];
            if (left <= 1) {
                dealing = false;
                break;
            }
            --left;
        }
    }
}

void FadeTwo(ColorRef c1, ColorRef c2, const Line& line, FadeSink& sink) {
    sink.begin(line.characters, line.text.size());
    RunCollector out(sink);
    PaintRun<double>(out, SplitColour(c1), SplitColour(c2), line.text, line.characters);
}

void FadeMulti(std::span<const ColorRef> colours, const Line& line, FadeSink& sink,
               const YieldStep& yield) {
    std::array<Components, kMaxColours> parts{};
    for (std::size_t k = 0; k < colours.size(); ++k) parts[k] = SplitColour(colours[k]);
    const std::size_t segments = colours.size() - 1;
    std::array<std::size_t, kMaxColours - 1> cut{};
    const std::span<std::size_t> lengths(cut.data(), segments);
    // Kept: lines beyond 32767 characters are faded with a wider count rather
    // than refused, so the handler always has a faded line to send.
    CutLengths(line.characters, lengths, yield);
    sink.begin(line.characters, line.text.size());
    RunCollector out(sink);
    std::pair<std::size_t, std::size_t> at{0, 0};
    for (std::size_t k = 0; k < segments; ++k) {
        const Line segment = line.take(lengths[k], at);
        PaintRun<float>(out, parts[k], parts[k + 1], segment.text, segment.characters);
    }
}

void Fade(std::span<const ColorRef> colours, const Line& line, FadeSink& sink,
          const YieldStep& yield) {
    if (colours.size() == 2) {
        FadeTwo(colours[0], colours[1], line, sink);
    } else if (colours.size() >= 3 && colours.size() <= kMaxColours) {
        FadeMulti(colours, line, sink, yield);
    }
}

}  // namespace

// --- The markup ---------------------------------------------------------------

void MarkupSink::begin(std::size_t characters, std::size_t units) {
    out_.assign(units + characters * kTagLength, u'\0');
    at_ = 0;
}

void MarkupSink::run(const ColourRun& run) {
    char16_t* p = out_.data() + at_;
    const char16_t* text = run.text;
    for (std::size_t k = 0; k < run.count; ++k) {
        WriteTag(p, run.red[k], run.green[k], run.blue[k]);
        p += kTagLength;
        *p++ = *text++;
        if (run.units[k] == 2) *p++ = *text++;
    }
    at_ = static_cast<std::size_t>(p - out_.data());
}

// --- The cut, for other mixes -------------------------------------------------

Rgb ColourComponents(ColorRef colour) {
    const Components parts = SplitColour(colour);
    return Rgb{parts.red, parts.green, parts.blue};
}

std::size_t CutLine(std::size_t colourCount, std::size_t characters,
                    std::span<std::size_t, 7> lengths) {
    if (colourCount < 2 || colourCount > 8) return 0;
    const std::size_t segments = colourCount - 1;
    CutLengths(characters, lengths.first(segments), {});
    // The segments take characters in order until the line ends, as FadeMulti's
    // Line::take does (the empty line's first segment of 1 stays empty).
    std::size_t left = characters;
    for (std::size_t k = 0; k < segments; ++k) {
        lengths[k] = std::min(lengths[k], left);
        left -= lengths[k];
    }
    return segments;
}

// --- The fade family --------------------------------------------------------

void FadeLine(std::span<const ColorRef> colours, std::u16string_view line, FadeSink& sink,
              const YieldStep& yield) {
    // A view that is null for an empty line too would tell the engine the
    // sink keeps the text: give it a non-null empty one.
    if (line.data() == nullptr) line = std::u16string_view(u"", 0);
    Fade(colours, Line{internal::CharacterCount(line), line}, sink, yield);
}

void FadeLine(std::span<const ColorRef> colours, std::size_t characters, FadeSink& sink,
              const YieldStep& yield) {
    Fade(colours, Line{characters, {}}, sink, yield);
}

std::u16string FadeLine(std::span<const ColorRef> colours, std::u16string_view line,
                        const YieldStep& yield) {
    if (colours.size() < kMinColours || colours.size() > kMaxColours) return std::u16string(line);
    std::u16string out;
    MarkupSink sink(out);
    FadeLine(colours, line, sink, yield);
    return out;
}

std::u16string FadeLine2(ColorRef c1, ColorRef c2, std::u16string_view line) {
    const ColorRef colours[] = {c1, c2};
    return FadeLine(colours, line);
}

std::u16string FadeLine3(ColorRef c1, ColorRef c2, ColorRef c3, std::u16string_view line) {
    const ColorRef colours[] = {c1, c2, c3};
    return FadeLine(colours, line);
}

std::u16string FadeLine4(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4,
                         std::u16string_view line, const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4};
    return FadeLine(colours, line, yield);
}

std::u16string FadeLine5(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         std::u16string_view line, const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5};
    return FadeLine(colours, line, yield);
}

std::u16string FadeLine6(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, std::u16string_view line, const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5, c6};
    return FadeLine(colours, line, yield);
}

std::u16string FadeLine7(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, ColorRef c7, std::u16string_view line,
                         const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5, c6, c7};
    return FadeLine(colours, line, yield);
}

std::u16string FadeLine8(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, ColorRef c7, ColorRef c8, std::u16string_view line,
                         const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5, c6, c7, c8};
    return FadeLine(colours, line, yield);
}

// --- The steps, for the engine's tests ----------------------------------------

namespace internal {

std::int32_t RoundHalfEven(double value) { return RoundSmallHalfEven(value); }
std::int32_t RoundHalfEven(float value) { return RoundSmallHalfEven(value); }

Components SplitColour(ColorRef colour) {
    // Kept: the colour is split by the character positions of its hexadecimal
    // text (padded to six digits), as the fades always have, so a set top
    // byte moves the digits.
    // The text has L = max(6, number of hex digits) digits: blue is its first
    // two characters, green the third and fourth, red the last two.
    // Character k (from 1) is the hex digit of weight 16^(L - k).
    std::size_t digits = 6;
    while (digits < 8 && (colour >> (4 * digits)) != 0) ++digits;
    const auto pair = [colour](std::size_t shift) {
        return static_cast<std::int16_t>((colour >> shift) & 0xFF);
    };
    return Components{pair(0), pair(4 * (digits - 4)), pair(4 * (digits - 2))};
}

std::size_t CharacterCount(std::u16string_view line) {
    // Every unit is a character but the low halves of surrogate pairs. A low
    // surrogate after a high one is always such a half (a unit cannot end one
    // pair and start another), so the pairs can be counted independently,
    // without a branch.
    std::size_t pairs = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        pairs += static_cast<std::size_t>((line[i] & 0xFC00) == 0xD800) &
                 static_cast<std::size_t>((line[i + 1] & 0xFC00) == 0xDC00);
    }
    return line.size() - pairs;
}

std::vector<std::size_t> SegmentLengths(std::size_t n, std::size_t segments,
                                        const YieldStep& yield) {
    std::vector<std::size_t> lengths(segments, 0);
    CutLengths(n, lengths, yield);
    return lengths;
}

std::u16string PaintSegment(Components start, Components end, std::u16string_view segment) {
    std::u16string out;
    MarkupSink sink(out);
    const std::size_t m = CharacterCount(segment);
    sink.begin(m, segment.size());
    RunCollector collector(sink);
    PaintRun<float>(collector, start, end, segment, m);
    collector.flush();
    return out;
}

}  // namespace internal
}  // namespace tintwell::fade
