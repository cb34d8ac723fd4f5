// The fade engine: colour codes, the two-colour fade and the multi-colour fades.
#include "fade/fade.h"

#include <array>
#include <cmath>

namespace tintwell::fade {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char16_t kTagStart[] = u"<Font Color=#";
constexpr std::size_t kTagStartLength = 13;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Units taken by the character that starts at position pos.
std::size_t CharacterUnits(std::u16string_view line, std::size_t pos) {
    if (IsHighSurrogate(line[pos]) && pos + 1 < line.size() && IsLowSurrogate(line[pos + 1])) {
        return 2;
    }
    return 1;
}

template <typename Real>
std::int16_t RoundHalfEvenImpl(Real value) {
    const Real floor = std::floor(value);
    const Real fraction = value - floor;  // exact for the magnitudes the engine sees
    auto result = static_cast<std::int32_t>(floor);
    if (fraction > Real(0.5) || (fraction == Real(0.5) && (result & 1) != 0)) {
        ++result;
    }
    return static_cast<std::int16_t>(result);
}

// Writes the pieces of a line straight into a buffer sized for them.
class PieceWriter {
public:
    explicit PieceWriter(std::u16string& out) : out_(out) {}

    // Appends "<Font Color=#RRGGBB>" and the units of one character.
    void Append(int red, int green, int blue, const char16_t* character, std::size_t units) {
        const std::size_t at = out_.size();
        out_.resize(at + kTagLength + units);
        char16_t* p = out_.data() + at;
        for (std::size_t k = 0; k < kTagStartLength; ++k) *p++ = kTagStart[k];
        for (int component : {red, green, blue}) {
            *p++ = static_cast<char16_t>(kHexDigits[(component >> 4) & 0xF]);
            *p++ = static_cast<char16_t>(kHexDigits[component & 0xF]);
        }
        *p++ = u'>';
        for (std::size_t k = 0; k < units; ++k) *p++ = character[k];
    }

private:
    std::u16string& out_;
};

std::u16string ReserveFor(std::u16string_view line) {
    std::u16string out;
    out.reserve(line.size() * kUnitsPerCharacter);
    return out;
}

// Paints the m characters of segment, single precision per operation.
void PaintSegmentInto(std::u16string& out, Components start, Components end,
                      std::u16string_view segment, std::size_t m) {
    if (m == 0) return;
    const auto step = [m](std::int16_t from, std::int16_t to) {
        const auto difference = static_cast<std::int16_t>(to - from);
        return static_cast<float>(difference) / static_cast<float>(m);
    };
    const float stepRed = step(start.red, end.red);
    const float stepGreen = step(start.green, end.green);
    const float stepBlue = step(start.blue, end.blue);
    const auto at = [](float stepValue, std::size_t i, std::int16_t from) {
        float v = stepValue * static_cast<float>(i);
        v = v + static_cast<float>(from);
        return RoundHalfEven(v);
    };
    PieceWriter writer(out);
    std::size_t pos = 0;
    for (std::size_t i = 1; i <= m; ++i) {
        const std::size_t units = CharacterUnits(segment, pos);
        writer.Append(at(stepRed, i, start.red), at(stepGreen, i, start.green),
                      at(stepBlue, i, start.blue), segment.data() + pos, units);
        pos += units;
    }
}

// The units taken by the first count characters of line from pos (fewer when
// the line ends first).
std::size_t AdvanceCharacters(std::u16string_view line, std::size_t pos, std::size_t count,
                              std::size_t& taken) {
    const std::size_t begin = pos;
    taken = 0;
    while (taken < count && pos < line.size()) {
        pos += CharacterUnits(line, pos);
        ++taken;
    }
    return pos - begin;
}

std::u16string FadeMulti(std::span<const ColorRef> colours, std::u16string_view line,
                         const YieldStep& yield) {
    std::array<Components, 8> parts{};
    for (std::size_t k = 0; k < colours.size(); ++k) parts[k] = SplitColour(colours[k]);
    const std::size_t segments = colours.size() - 1;
    const std::vector<std::size_t> lengths = SegmentLengths(CharacterCount(line), segments, yield);
    std::u16string out = ReserveFor(line);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < segments; ++k) {
        std::size_t characters = 0;
        const std::size_t units = AdvanceCharacters(line, pos, lengths[k], characters);
        PaintSegmentInto(out, parts[k], parts[k + 1], line.substr(pos, units), characters);
        pos += units;
    }
    return out;
}

}  // namespace

std::int16_t RoundHalfEven(double value) { return RoundHalfEvenImpl(value); }
std::int16_t RoundHalfEven(float value) { return RoundHalfEvenImpl(value); }

std::string HexPad6(std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    return digits;
}

Components SplitColour(ColorRef colour) {
    const std::string text = HexPad6(static_cast<std::int32_t>(colour));
    const auto read = [&text](std::size_t pos) {
        return static_cast<std::int16_t>(std::stoi(text.substr(pos, 2), nullptr, 16));
    };
    // Blue is the first two characters, green the third and fourth, red the last two.
    return Components{read(text.size() - 2), read(2), read(0)};
}

std::string HtmlColourText(std::int16_t red, std::int16_t green, std::int16_t blue) {
    return HexPad6(red * 65536 + green * 256 + blue);
}

std::u16string ColourPiece(std::int16_t red, std::int16_t green, std::int16_t blue,
                           std::u16string_view character) {
    std::u16string piece(kTagStart);
    for (char digit : HtmlColourText(red, green, blue)) piece += static_cast<char16_t>(digit);
    piece += u'>';
    piece += character;
    return piece;
}

std::size_t CharacterCount(std::u16string_view line) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < line.size(); pos += CharacterUnits(line, pos)) ++count;
    return count;
}

std::u16string FadeLine2(ColorRef c1, ColorRef c2, std::u16string_view line) {
    const Components a = SplitColour(c1);
    const Components b = SplitColour(c2);
    const std::size_t n = CharacterCount(line);
    std::u16string out = ReserveFor(line);
    if (n == 0) return out;
    const auto step = [n](std::int16_t from, std::int16_t to) {
        const auto difference = static_cast<std::int16_t>(to - from);
        return static_cast<double>(difference) / static_cast<double>(n);
    };
    const double stepRed = step(a.red, b.red);
    const double stepGreen = step(a.green, b.green);
    const double stepBlue = step(a.blue, b.blue);
    const auto at = [](double stepValue, std::size_t i, std::int16_t from) {
        double v = stepValue * static_cast<double>(i);
        v = v + static_cast<double>(from);
        return RoundHalfEven(v);
    };
    PieceWriter writer(out);
    std::size_t pos = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t units = CharacterUnits(line, pos);
        writer.Append(at(stepRed, i, a.red), at(stepGreen, i, a.green), at(stepBlue, i, a.blue),
                      line.data() + pos, units);
        pos += units;
    }
    return out;
}

std::vector<std::size_t> SegmentLengths(std::size_t n, std::size_t segments,
                                        const YieldStep& yield) {
    std::vector<std::size_t> lengths(segments, 0);
    if (segments == 0) return lengths;
    if (segments == 1) {
        lengths[0] = n;
        return lengths;
    }
    if (segments == 2) {
        // n / 2 is exact, so only an odd n lands on a half.
        lengths[0] = n / 2 + ((n % 2 == 1 && (n / 2) % 2 == 1) ? 1 : 0);
        lengths[1] = n - lengths[0];
        return lengths;
    }
    // Deal like cards; the first pass always runs, even for the empty line.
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
    return lengths;
}

std::u16string PaintSegment(Components start, Components end, std::u16string_view segment) {
    std::u16string out = ReserveFor(segment);
    PaintSegmentInto(out, start, end, segment, CharacterCount(segment));
    return out;
}

std::u16string FadeLine3(ColorRef c1, ColorRef c2, ColorRef c3, std::u16string_view line) {
    const ColorRef colours[] = {c1, c2, c3};
    return FadeMulti(colours, line, {});
}

std::u16string FadeLine4(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4,
                         std::u16string_view line, const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4};
    return FadeMulti(colours, line, yield);
}

std::u16string FadeLine5(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         std::u16string_view line, const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5};
    return FadeMulti(colours, line, yield);
}

std::u16string FadeLine6(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, std::u16string_view line, const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5, c6};
    return FadeMulti(colours, line, yield);
}

std::u16string FadeLine7(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, ColorRef c7, std::u16string_view line,
                         const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5, c6, c7};
    return FadeMulti(colours, line, yield);
}

std::u16string FadeLine8(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, ColorRef c5,
                         ColorRef c6, ColorRef c7, ColorRef c8, std::u16string_view line,
                         const YieldStep& yield) {
    const ColorRef colours[] = {c1, c2, c3, c4, c5, c6, c7, c8};
    return FadeMulti(colours, line, yield);
}

std::u16string FadeLine(std::span<const ColorRef> colours, std::u16string_view line,
                        const YieldStep& yield) {
    const auto& c = colours;
    switch (colours.size()) {
        case 2: return FadeLine2(c[0], c[1], line);
        case 3: return FadeLine3(c[0], c[1], c[2], line);
        case 4: return FadeLine4(c[0], c[1], c[2], c[3], line, yield);
        case 5: return FadeLine5(c[0], c[1], c[2], c[3], c[4], line, yield);
        case 6: return FadeLine6(c[0], c[1], c[2], c[3], c[4], c[5], line, yield);
        case 7: return FadeLine7(c[0], c[1], c[2], c[3], c[4], c[5], c[6], line, yield);
        case 8: return FadeLine8(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], line, yield);
        default: return std::u16string(line);
    }
}

}  // namespace tintwell::fade
