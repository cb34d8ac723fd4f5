// Fuzz target: the fade engine on any 2..8 colours and any UTF-16 line.
//
// The markup is the line's characters, in order, each behind one
// well-formed tag; every non-empty segment ends exactly on its end colour and
// stays between its two colours; a sink sees the colours the markup shows;
// the cut and the yields follow the dealing rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fade/fade.h"
#include "fade/fade_internal.h"
#include "fade/markup.h"
#include "fuzz/fuzz_check.h"

namespace {

using tintwell::fade::ColorRef;
using tintwell::fuzz::Check;
using tintwell::fuzz::Escaped;
using tintwell::fuzz::Fail;
namespace fade = tintwell::fade;

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The line's characters as their units: a high surrogate with a low one
// after it is one character, every other unit (lone surrogates too) is one.
std::vector<std::u16string_view> Characters(std::u16string_view line) {
    std::vector<std::u16string_view> out;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t units =
            IsHigh(line[pos]) && pos + 1 < line.size() && IsLow(line[pos + 1]) ? 2 : 1;
        out.push_back(line.substr(pos, units));
        pos += units;
    }
    return out;
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::string Hex(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

// A colour's components as the engine takes them: by the character positions
// of its hexadecimal text (at least six digits): blue the first two, green
// the third and fourth, red the last two.
Rgb ReferenceSplit(ColorRef colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour));
    const std::string t = text;
    const auto pair = [&](std::size_t at) { return std::stoi(t.substr(at, 2), nullptr, 16); };
    return Rgb{pair(t.size() - 2), pair(2), pair(0)};
}

// The segment lengths for n characters and colours - 1 segments: halves
// (half to even) for three colours, dealt like cards for four to eight; the
// dealing's first pass gives an empty line's first segment 1.
std::vector<std::size_t> ReferenceCut(std::size_t n, std::size_t segments) {
    std::vector<std::size_t> lengths(segments, 0);
    if (segments == 1) {
        lengths[0] = n;
    } else if (segments == 2) {
        // n / 2 rounded by the floating-point unit's own half-to-even rule.
        lengths[0] = static_cast<std::size_t>(std::nearbyint(static_cast<double>(n) / 2.0));
        lengths[1] = n - lengths[0];
    } else if (n == 0) {
        lengths[0] = 1;
    } else {
        for (std::size_t k = 0; k < segments; ++k) lengths[k] = n / segments + (k < n % segments);
    }
    return lengths;
}

// Records what the engine hands a sink: one colour per character, with its units.
class RecordingSink : public fade::FadeSink {
public:
    explicit RecordingSink(std::u16string_view line) : line_(line) {}

    void begin(std::size_t characters, std::size_t units) override {
        ++begins;
        Check(colours.empty(), "the sink's begin comes after a run");
        beganCharacters = characters;
        beganUnits = units;
    }
    void run(const fade::ColourRun& run) override {
        Check(begins == 1, "a run comes before the sink's begin");
        Check(run.text == line_.data() + at_, "a run's text is not where the last one ended");
        for (std::size_t k = 0; k < run.count; ++k) {
            Check(run.units[k] == 1 || run.units[k] == 2, "a run's character takes 0 or 3+ units");
            const auto inRange = [](std::int32_t v) { return v >= 0 && v <= 255; };
            Check(inRange(run.red[k]) && inRange(run.green[k]) && inRange(run.blue[k]),
                  "a run's component is outside 0..255");
            Check(at_ + run.units[k] <= line_.size(), "a run runs past the line");
            colours.push_back(Rgb{run.red[k], run.green[k], run.blue[k]});
            characters.push_back(line_.substr(at_, run.units[k]));
            at_ += run.units[k];
        }
    }

    int begins = 0;
    std::size_t beganCharacters = 0;
    std::size_t beganUnits = 0;
    std::vector<Rgb> colours;
    std::vector<std::u16string_view> characters;

private:
    std::u16string_view line_;
    std::size_t at_ = 0;
};

// The line the bytes stand for: ASCII bytes as themselves; every other byte
// b takes the two bytes after it as a number v and stands for, by b's low
// bits: the unit v (any, surrogates included), a lone high or low surrogate
// (v's low ten bits), or, with a third byte, the surrogate pair of
// U+10000 + (the three bytes mod 0x100000).
std::u16string DecodeLine(const std::vector<std::uint8_t>& bytes) {
    std::u16string line;
    std::size_t k = 0;
    const auto next = [&](int count) {
        std::uint32_t v = 0;
        for (int i = 0; i < count && k < bytes.size(); ++i) v = v << 8 | bytes[k++];
        return v;
    };
    while (k < bytes.size()) {
        const std::uint8_t b = bytes[k++];
        if (b < 0x80) {
            line += static_cast<char16_t>(b);
            continue;
        }
        switch (b & 3) {
            case 0:
                line += static_cast<char16_t>(next(2));
                break;
            case 1:
                line += static_cast<char16_t>(0xD800 + (next(2) & 0x3FF));
                break;
            case 2:
                line += static_cast<char16_t>(0xDC00 + (next(2) & 0x3FF));
                break;
            default: {
                const std::uint32_t offset = next(3) % 0x100000;
                line += static_cast<char16_t>(0xD800 + (offset >> 10));
                line += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
                break;
            }
        }
    }
    return line;
}

std::string Describe(std::span<const ColorRef> colours, std::u16string_view line) {
    std::string text = "colours";
    char one[16];
    for (ColorRef c : colours) {
        std::snprintf(one, sizeof one, " %08X", static_cast<unsigned>(c));
        text += one;
    }
    return text + ", line of " + std::to_string(line.size()) + " units \"" + Escaped(line) + "\"";
}

int HexValue(char16_t u) {
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;  // lower case too: the tag's digits are capitals
}

// Takes the markup apart: a tag and one character per piece.
void ReadMarkup(std::u16string_view markup, std::vector<Rgb>& colours,
                std::vector<std::u16string_view>& characters, const std::string& detail) {
    const std::u16string_view tagStart = u"<Font Color=#";
    std::size_t pos = 0;
    while (pos < markup.size()) {
        if (markup.substr(pos, tagStart.size()) != tagStart) {
            Fail("a piece does not start with a tag", detail + " at unit " + std::to_string(pos));
        }
        pos += tagStart.size();
        if (pos + 7 >= markup.size() || markup[pos + 6] != u'>') {
            Fail("a tag has no six digits and '>' before a character",
                 detail + " at unit " + std::to_string(pos));
        }
        int digits[6];
        for (int k = 0; k < 6; ++k) {
            digits[k] = HexValue(markup[pos + k]);
            if (digits[k] < 0) {
                Fail("a tag's colour is not six capital hexadecimal digits",
                     detail + " at unit " + std::to_string(pos));
            }
        }
        colours.push_back(Rgb{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                              digits[4] * 16 + digits[5]});
        pos += 7;
        const std::size_t units =
            IsHigh(markup[pos]) && pos + 1 < markup.size() && IsLow(markup[pos + 1]) ? 2 : 1;
        characters.push_back(markup.substr(pos, units));
        pos += units;
    }
}

bool Between(int value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The colours come from the input's end, the line from the rest.
    FuzzedDataProvider in(data, size);
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(2, 8);
    std::vector<ColorRef> colours(count);
    for (ColorRef& c : colours) c = in.ConsumeIntegral<std::uint32_t>();
    const std::u16string line = DecodeLine(in.ConsumeRemainingBytes<std::uint8_t>());
    const std::string detail = Describe(colours, line);

    const std::vector<std::u16string_view> chars = Characters(line);
    const std::size_t n = chars.size();
    Check(fade::internal::CharacterCount(line) == n, "CharacterCount miscounts the line", detail);

    int yields = 0;
    const std::u16string markup = fade::FadeLine(colours, line, [&] { ++yields; });
    Check(markup.size() == line.size() + fade::kTagLength * n,
          "the markup is not units + 20 x characters long",
          detail + ": " + std::to_string(markup.size()) + " units");

    std::vector<Rgb> tagged;
    std::vector<std::u16string_view> pieces;
    ReadMarkup(markup, tagged, pieces, detail);
    Check(pieces == chars, "the markup's characters are not the line's", detail);

    // Dealing yields once per pass; halves and two colours never yield.
    const std::size_t segments = count - 1;
    const std::size_t passes = count < 4 ? 0 : n == 0 ? 1 : (n + segments - 1) / segments;
    Check(static_cast<std::size_t>(yields) == passes, "the fade yields the wrong number of times",
          detail + ": " + std::to_string(yields) + " yields");

    for (ColorRef colour : colours) {
        const fade::internal::Components split = fade::internal::SplitColour(colour);
        Check(ReferenceSplit(colour) == Rgb{split.red, split.green, split.blue},
              "SplitColour does not take the colour's text apart", detail);
    }

    // Every non-empty segment ends exactly on its end colour and stays between its colours.
    const std::vector<std::size_t> cut = ReferenceCut(n, segments);
    if (segments >= 2) {
        Check(fade::internal::SegmentLengths(n, segments) == cut,
              "SegmentLengths does not cut as the rules say", detail);
    }
    std::size_t first = 0;
    for (std::size_t k = 0; k < segments && first < n; ++k) {
        const std::size_t last = std::min(n, first + cut[k]);
        const Rgb from = ReferenceSplit(colours[k]);
        const Rgb to = ReferenceSplit(colours[k + 1]);
        if (last == first) continue;
        Check(tagged[last - 1] == to, "a segment's last character is not its end colour",
              detail + ": segment " + std::to_string(k + 1) + " ends on " + Hex(tagged[last - 1]) +
                  ", not " + Hex(to));
        const auto steady = [](int before, int now, int a, int b) {
            return a <= b ? before <= now : before >= now;
        };
        for (std::size_t i = first; i < last; ++i) {
            const Rgb& c = tagged[i];
            if (!(Between(c.red, from.red, to.red) && Between(c.green, from.green, to.green) &&
                  Between(c.blue, from.blue, to.blue))) {
                Fail("a character's colour is outside its segment's colours",
                     detail + ": character " + std::to_string(i + 1) + " is " + Hex(c));
            }
            const Rgb& p = i > first ? tagged[i - 1] : from;
            if (!(steady(p.red, c.red, from.red, to.red) &&
                  steady(p.green, c.green, from.green, to.green) &&
                  steady(p.blue, c.blue, from.blue, to.blue))) {
                Fail("a segment's colours turn back",
                     detail + ": character " + std::to_string(i + 1) + " is " + Hex(c));
            }
        }
        first = last;
    }
    if (n > 0) {
        // The last character carries the end colour of the last segment that has characters.
        std::size_t used = 0;
        for (std::size_t k = 0, at = 0; k < segments && at < n; at += cut[k], ++k) {
            if (cut[k] > 0) used = k + 1;
        }
        Check(tagged.back() == ReferenceSplit(colours[used]),
              "the last character does not carry the last colour used", detail);
    }

    // A sink sees the markup's colours, character by character.
    RecordingSink sink(line);
    fade::FadeLine(colours, line, sink);
    Check(sink.begins == 1, "the sink's begin is not called once", detail);
    Check(sink.beganCharacters == n && sink.beganUnits == line.size(),
          "the sink's begin is told the wrong size", detail);
    Check(sink.characters == chars, "the sink's characters are not the line's", detail);
    Check(sink.colours == tagged, "the sink's colours are not the markup's", detail);

    // The family members are the same fade.
    std::u16string member;
    const auto& c = colours;
    switch (count) {
        case 2:
            member = fade::FadeLine2(c[0], c[1], line);
            break;
        case 3:
            member = fade::FadeLine3(c[0], c[1], c[2], line);
            break;
        case 4:
            member = fade::FadeLine4(c[0], c[1], c[2], c[3], line);
            break;
        case 5:
            member = fade::FadeLine5(c[0], c[1], c[2], c[3], c[4], line);
            break;
        case 6:
            member = fade::FadeLine6(c[0], c[1], c[2], c[3], c[4], c[5], line);
            break;
        case 7:
            member = fade::FadeLine7(c[0], c[1], c[2], c[3], c[4], c[5], c[6], line);
            break;
        default:
            member = fade::FadeLine8(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], line);
            break;
    }
    Check(member == markup, "the family member's fade differs from FadeLine's", detail);

    // One colour or nine: the line comes back as it was.
    Check(fade::FadeLine(std::span(colours).first(1), line) == line,
          "a fade through one colour changes the line", detail);
    return 0;
}
