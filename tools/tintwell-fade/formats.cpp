// The command's output formats: the chat dialects (markup, BBCode, MiniMessage, mIRC, Pango, a
// template) and the previews (ANSI colour escapes, an HTML page).
//
// Every format writes, for each character, a pattern that depends only on the character's colour,
// with the character (escaped as the format needs) in one place of it (a template may place it
// several times or nowhere). A line's colours depend only on its number of characters, so the
// patterns of a whole line are built once per length and kept: a line of that length is then
// written by copying them and putting its characters into their gaps.
#include "tools/tintwell-fade/formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>

#include "fade/markup.h"
#include "tools/tintwell-fade/utf8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tintwell::tools {
namespace {

// --- Pieces every format uses --------------------------------------------------

// Decimal text of 0..255, for the escapes: length and up to three digits.
struct Decimal {
    std::uint8_t length;
    std::array<char, 3> digits;
};

constexpr auto kDecimals = [] {
    std::array<Decimal, 256> table{};
    for (int v = 0; v < 256; ++v) {
        Decimal& d = table[static_cast<std::size_t>(v)];
        if (v >= 100) {
            d = {3,
                 {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                  static_cast<char>('0' + v % 10)}};
        } else if (v >= 10) {
            d = {2, {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), 0}};
        } else {
            d = {1, {static_cast<char>('0' + v), 0, 0}};
        }
    }
    return table;
}();

char* PutDecimal(char* p, int value) {
    const Decimal& d = kDecimals[static_cast<std::size_t>(value & 0xFF)];
    std::memcpy(p, d.digits.data(), 3);  // the spare bytes are overwritten next
    return p + d.length;
}

char* Put(char* p, std::string_view text) {
    if (!text.empty())
        std::memcpy(p, text.data(), text.size());  // an empty view's data may be null
    return p + text.size();
}

// The entity of one of the five characters XML names (&lt; &gt; &amp; &quot; and the
// apostrophe as the dialect writes it), or empty for any other byte.
std::string_view Entity(char c, std::string_view apostrophe) {
    switch (c) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '"':
            return "&quot;";
        case '\'':
            return apostrophe;
        default:
            return {};
    }
}

char* PutHex(char* p, int red, int green, int blue) {
    fade::WriteHexColour(p, red, green, blue);
    return p + 6;
}

char* PutLowerHex(char* p, int red, int green, int blue) {
    fade::WriteHexColour(p, red, green, blue);
    for (int k = 0; k < 6; ++k) {
        if (p[k] >= 'A') p[k] = static_cast<char>(p[k] - 'A' + 'a');
    }
    return p + 6;
}

// "&#x1f;": a character reference in lower-case hexadecimal without leading zeros.
char* PutReference(char* p, unsigned value) {
    constexpr char kDigits[] = "0123456789abcdef";
    p = Put(p, "&#x");
    if (value >= 16) *p++ = kDigits[value >> 4];
    *p++ = kDigits[value & 0xF];
    *p++ = ';';
    return p;
}

// A character of a line: its first byte, its length in bytes, and how many
// bytes the line has from it on.
struct Character {
    const char* bytes;
    std::size_t length;
    std::size_t left;
};

// Copies a character's bytes: four at once where the line has them (the
// output always has room), so that no branch depends on the length.
[[gnu::always_inline]] inline char* PutCharacter(char* p, const Character& c) {
    if (c.left >= 4) {
        std::memcpy(p, c.bytes, 4);
    } else {
        std::memcpy(p, c.bytes, c.length);
    }
    return p + c.length;
}

// Bit i set where byte i of the 64 at p starts a character (is not a UTF-8
// continuation byte).
std::uint64_t CharacterStarts(const char* p) {
    std::uint64_t continuations = 0;
#ifdef __SSE2__
    const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, top), continuation));
        continuations |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(mask)) << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        continuations |=
            static_cast<std::uint64_t>((static_cast<unsigned char>(p[k]) & 0xC0) == 0x80) << k;
    }
#endif
    return ~continuations;
}

// Puts count ASCII characters from text into every fourth byte of out, from
// its fourth on, and the three bytes before each from the same places of
// patterns: sixteen characters at a time where SSE2 is there. The number put.
std::size_t Interleave4(char* out, const char* patterns, const char* text, std::size_t count) {
    std::size_t k = 0;
#ifdef __SSE2__
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= count; k += 16) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
        const __m128i low = _mm_unpacklo_epi8(zero, chars);  // each character in a 16-bit top
        const __m128i high = _mm_unpackhi_epi8(zero, chars);
        const __m128i units[4] = {_mm_unpacklo_epi16(zero, low), _mm_unpackhi_epi16(zero, low),
                                  _mm_unpacklo_epi16(zero, high), _mm_unpackhi_epi16(zero, high)};
        for (std::size_t u = 0; u < 4; ++u) {
            const __m128i pattern =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(patterns + 4 * k + 16 * u));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k + 16 * u),
                             _mm_or_si128(_mm_and_si128(pattern, keep), units[u]));
        }
    }
#else
    (void)out, (void)patterns, (void)text, (void)count;
#endif
    return k;
}

char* PutControlPicture(char* p, unsigned char control) {
    const char16_t standIn = control == 0x7F ? char16_t{0x2421} : char16_t(0x2400 + control);
    return putUtf8(p, &standIn, 1);
}

// A character that would act on a terminal instead of showing (C0 controls
// but tab, DEL, C1 controls) is shown as a visible stand-in: the Unicode
// control pictures for C0 and DEL, the replacement character for C1. The
// test is one branch that is almost never taken, whatever the mix of lengths.
[[gnu::always_inline]] inline char* PutVisible(char* p, const Character& c) {
    const auto first = static_cast<unsigned char>(c.bytes[0]);
    const auto second = static_cast<unsigned char>(c.left >= 2 ? c.bytes[1] : 0);
    const bool c0 = (c.length == 1) & (((first < 0x20) & (first != '\t')) | (first == 0x7F));
    const bool c1 = (c.length == 2) & (first == 0xC2) & (second < 0xA0);
    if (c0 | c1) [[unlikely]] {
        if (c1) return Put(p, "\xEF\xBF\xBD");  // U+FFFD
        return PutControlPicture(p, first);
    }
    return PutCharacter(p, c);
}

// The ASCII bytes a format writes as they are; every other byte of a line
// (and any byte of a line that is not all ASCII) goes through its escaping.
using PlainBytes = std::array<bool, 128>;

template <typename Test>
constexpr PlainBytes PlainWhere(Test test) {
    PlainBytes plain{};
    for (int b = 0; b < 128; ++b) plain[static_cast<std::size_t>(b)] = test(b);
    return plain;
}

constexpr PlainBytes kAllPlain = PlainWhere([](int) { return true; });

// What a format does not write as it is among the ASCII bytes: those from
// 0x20 on, and whether any below.
struct EscapedBytes {
    std::array<char, 8> printable{};
    std::size_t count = 0;
    bool controls = false;
};

constexpr EscapedBytes EscapedIn(const PlainBytes& plain) {
    EscapedBytes escaped;
    for (int b = 0; b < 128; ++b) {
        if (plain[static_cast<std::size_t>(b)]) continue;
        if (b < 0x20) {
            escaped.controls = true;
        } else {
            escaped.printable[escaped.count++] = static_cast<char>(b);
        }
    }
    return escaped;
}

// The first byte of the ASCII text[from, to) that a format with these plain
// bytes does not write as it is, or to: sixteen bytes at a time where SSE2
// is there (a control byte is a candidate, looked up then).
template <const PlainBytes& kPlain>
std::size_t FirstEscaped(const char* text, std::size_t from, std::size_t to) {
    static constexpr EscapedBytes kEscaped = EscapedIn(kPlain);
    if constexpr (kEscaped.count == 0 && !kEscaped.controls) return to;
    std::size_t i = from;
    for (;;) {
#ifdef __SSE2__
        int candidates = 0;
        for (; i + 16 <= to; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i hit = _mm_setzero_si128();
            for (std::size_t k = 0; k < kEscaped.count; ++k) {
                hit =
                    _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEscaped.printable[k])));
            }
            if constexpr (kEscaped.controls) {
                hit = _mm_or_si128(hit, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
            }
            candidates = _mm_movemask_epi8(hit);
            if (candidates != 0) break;
        }
        if (candidates != 0) {
            i += static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(candidates)));
            if (!kPlain[static_cast<unsigned char>(text[i])]) return i;
            ++i;  // a control the format keeps (a tab)
            continue;
        }
#endif
        while (i < to && kPlain[static_cast<unsigned char>(text[i])]) ++i;
        return i;
    }
}

// Bit i set where byte i of the 64 at p may need escaping: an ASCII byte
// that is not plain (any control byte, looked at then), or (kC1) the lead
// byte 0xC2 of U+0080..U+00BF. Sixteen bytes at a time where SSE2 is there.
// In UTF-8, every such byte starts a character.
template <const PlainBytes& kPlain, bool kC1>
std::uint64_t EscapeCandidates(const char* p) {
    static constexpr EscapedBytes kEscaped = EscapedIn(kPlain);
    if constexpr (kEscaped.count == 0 && !kEscaped.controls && !kC1) return 0;
    std::uint64_t candidates = 0;
#ifdef __SSE2__
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        __m128i hit = _mm_setzero_si128();
        for (std::size_t e = 0; e < kEscaped.count; ++e) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEscaped.printable[e])));
        }
        if constexpr (kEscaped.controls) {  // below 0x20, not 0x80 and above (negative)
            hit = _mm_or_si128(hit, _mm_andnot_si128(_mm_cmplt_epi8(bytes, _mm_setzero_si128()),
                                                     _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20))));
        }
        if constexpr (kC1) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC2))));
        }
        candidates |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hit)))
                      << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        const auto b = static_cast<unsigned char>(p[k]);
        candidates |= static_cast<std::uint64_t>((b < 0x80 && !kPlain[b]) || (kC1 && b == 0xC2))
                      << k;
    }
#endif
    return candidates;
}

// The characters of a line that is not all ASCII (or of any text), 64 bytes
// at a time: bit k of starts is set where a character not yet used starts at
// block[k], whose bytes are also at bytes[k], from where four can always be
// read (the last bytes of the line are read from a copy with room after
// them); bit k of candidates where it may need escaping (EscapeCandidates).
// Set up in place by start().
template <const PlainBytes& kPlain, bool kC1>
class MixedText {
public:
    MixedText() = default;
    MixedText(const MixedText&) = delete;  // bytes may point into the object
    MixedText& operator=(const MixedText&) = delete;

    const char* block = nullptr;
    const char* bytes = nullptr;
    std::uint64_t starts = 0;
    std::uint64_t candidates = 0;
    const char* end = nullptr;

    void start(std::string_view line) {
        block = line.data();
        end = line.data() + line.size();
        line_ = line.data();
        tailFrom_ = nullptr;
        load();
    }
    // The next 64 bytes.
    void advance() {
        block += 64;
        load();
    }

private:
    static constexpr std::ptrdiff_t kRoom = 64 + 3;
    static constexpr std::ptrdiff_t kLead = 80;  // at least kRoom

    void load() {
        if (end - block >= kRoom) {
            bytes = block;
        } else {
            if (tailFrom_ == nullptr) {  // at most kRoom - 1 bytes: two blocks of the copy
                tailFrom_ = block;
                const auto n = static_cast<std::size_t>(end - block);
                // Continuations after the line: no character starts there.
                std::memset(tail_ + kLead, 0x80, sizeof tail_ - kLead);
                if (end - line_ >= kLead) {
                    // The line's last kLead bytes, in one move of a fixed size.
                    std::memcpy(tail_ + n, end - kLead, kLead);
                } else if (n > 0) {
                    std::memcpy(tail_ + kLead, block, n);
                }
            }
            bytes = tail_ + kLead + (block - tailFrom_);
        }
        starts = CharacterStarts(bytes);
        candidates = EscapeCandidates<kPlain, kC1>(bytes);
    }

    const char* line_ = nullptr;
    const char* tailFrom_ = nullptr;  // where the copy starts in the line, at tail_ + kLead
    char tail_[kLead + 2 * 64 + 8];
};

// The characters of valid UTF-8 text in turn. Each is found from where it
// starts, 64 bytes at a time, so that finding the next does not wait for the
// length of the one before. Call next() once per character, no more.
class Characters {
public:
    explicit Characters(std::string_view text) { text_.start(text); }
    Character next() {
        while (text_.starts == 0) text_.advance();
        const char* at = text_.block + std::countr_zero(text_.starts);
        text_.starts &= text_.starts - 1;
        return {at, utf8SequenceLength(static_cast<unsigned char>(*at)),
                static_cast<std::size_t>(text_.end - at)};
    }

private:
    MixedText<kAllPlain, false> text_;
};

// Whether c is one of the ASCII characters a format does not write as it is.
// Without a branch on the character's length, which varies in mixed text.
inline bool Escaped(const Character& c, const PlainBytes& plain) {
    return (c.length == 1) & !plain[static_cast<unsigned char>(c.bytes[0]) & 0x7F];
}

constexpr bool IsTerminalControl(int b) { return (b < 0x20 && b != '\t') || b == 0x7F; }

// --- The formats ---------------------------------------------------------------
//
// Each is a struct with:
//   pattern(p, red, green, blue, gap): writes a character's pattern at p and
//     returns its end; gap(q) writes the character at q and returns its end.
//   character(p, c): writes the character c as the format needs it.
//   gaps(): how many times the pattern holds the character (kOneGap: always
//     once).
//   maxPattern(): most bytes of a pattern without its characters;
//     kMaxCharacter: most bytes one character takes once escaped.
//   plain: the ASCII bytes written as they are.
//   lineStart(), lineEnd(), start(out), finish(out): what frames lines and
//     the output.

struct NoFrame {
    static constexpr bool kOneGap = true;
    static constexpr bool kEscapesC1 = false;  // whether U+0080..U+009F are escaped
    static constexpr int gaps() { return 1; }
    static std::string_view lineStart() { return {}; }
    static std::string_view lineEnd() { return "\n"; }
    static void start(OutputBuffer&) {}
    static void finish(OutputBuffer&) {}
};

// The chat client's markup, in UTF-8: the exact bytes of every character.
struct MarkupFormat : NoFrame {
    static constexpr std::size_t maxPattern() { return fade::kTagLength; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kAllPlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        fade::WriteTag(p, red, green, blue);
        return gap(p + fade::kTagLength);
    }
    static char* character(char* p, const Character& c) { return PutCharacter(p, c); }
};

// A terminal preview: the SGR escape for the colour, 24-bit or the nearest
// xterm colour; characters that would drive the terminal are shown instead.
constexpr PlainBytes kTerminalPlain = PlainWhere([](int b) { return !IsTerminalControl(b); });

struct AnsiFormat : NoFrame {
    static constexpr bool kEscapesC1 = true;
    bool trueColour = true;
    static constexpr std::size_t maxPattern() { return sizeof "\x1b[38;2;255;255;255m" - 1; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kTerminalPlain;
    static std::string_view lineEnd() { return "\x1b[0m\n"; }
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        if (trueColour) {
            p = Put(p, "\x1b[38;2;");
            p = PutDecimal(p, red);
            *p++ = ';';
            p = PutDecimal(p, green);
            *p++ = ';';
            p = PutDecimal(p, blue);
        } else {
            p = Put(p, "\x1b[38;5;");
            p = PutDecimal(p, NearestXterm256(red, green, blue));
        }
        *p++ = 'm';
        return gap(p);
    }
    static char* character(char* p, const Character& c) { return PutVisible(p, c); }
};

// One standalone page; characters escaped for HTML text, and terminal
// controls shown as stand-ins as in the terminal preview.
constexpr PlainBytes kHtmlPlain = PlainWhere([](int b) {
    return !IsTerminalControl(b) && b != '<' && b != '>' && b != '&' && b != '"' && b != '\'';
});

struct HtmlFormat {
    fade::ColorRef background = 0xFFFFFF;
    static constexpr bool kOneGap = true;
    static constexpr bool kEscapesC1 = true;
    static constexpr int gaps() { return 1; }
    static constexpr std::size_t maxPattern() {
        return sizeof "<span style=\"color:#RRGGBB\"></span>" - 1;
    }
    static constexpr std::size_t kMaxCharacter = 6;  // &quot;
    static constexpr const PlainBytes& plain = kHtmlPlain;
    static std::string_view lineStart() { return "<div class=\"line\">"; }
    static std::string_view lineEnd() { return "</div>\n"; }
    void start(OutputBuffer& out) const {
        out.append(
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Tintwell fade</title>\n<style>\nbody { background: #");
        char hex[6];
        PutLowerHex(hex, background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
        out.append(std::string_view(hex, 6));
        out.append(
            "; font: 10pt Arial, sans-serif; }\n"
            ".line { white-space: pre-wrap; min-height: 1.2em; }\n"
            "</style>\n</head>\n<body>\n");
    }
    static void finish(OutputBuffer& out) { out.append("</body>\n</html>\n"); }
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(p, "<span style=\"color:#");
        p = Put(PutHex(p, red, green, blue), "\">");
        return Put(gap(p), "</span>");
    }
    static char* character(char* p, const Character& c) {
        if (Escaped(c, kHtmlPlain)) [[unlikely]] {
            const std::string_view entity = Entity(c.bytes[0], "&#39;");
            if (!entity.empty()) return Put(p, entity);
        }
        return PutVisible(p, c);
    }
};

// BBCode, as forums document it ("[color=#FF0000]Hello![/color]", with a
// colour name or a hexadecimal triplet: phpBB's BBCode guide, "How to change
// the text colour or size"). BBCode has no escape character, and needs none
// here: every character stands alone between its own [color=...] and
// [/color], so no text can put a '[', a tag name and a ']' together.
struct BbcodeFormat : NoFrame {
    static constexpr std::size_t maxPattern() { return sizeof "[color=#RRGGBB][/color]" - 1; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kAllPlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(PutHex(Put(p, "[color=#"), red, green, blue), "]");
        return Put(gap(p), "[/color]");
    }
    static char* character(char* p, const Character& c) { return PutCharacter(p, c); }
};

// MiniMessage (Adventure; docs.papermc.io/adventure/minimessage/format):
// "<#rrggbb>" sets a hexadecimal colour until the next colour; tags need no
// closing outside strict mode. "In plain text, tag open characters (<) can be
// escaped with a leading backslash (\)", and the backslash itself is escaped
// where it would otherwise be relevant: here it always is, as every character
// is followed by the next "<#rrggbb>", which a lone '\' would escape. So '<'
// is written "\<" and '\' is written "\\": no text can open a tag.
constexpr PlainBytes kMinimessagePlain = PlainWhere([](int b) { return b != '<' && b != '\\'; });

struct MinimessageFormat : NoFrame {
    static constexpr std::size_t maxPattern() { return sizeof "<#rrggbb>" - 1; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kMinimessagePlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(PutLowerHex(Put(p, "<#"), red, green, blue), ">");
        return gap(p);
    }
    static char* character(char* p, const Character& c) {
        if (Escaped(c, kMinimessagePlain)) [[unlikely]] {
            *p++ = '\\';
            *p++ = c.bytes[0];
            return p;
        }
        return PutCharacter(p, c);
    }
};

// mIRC's colour control code (mirc.com/colors.html; the common reading of it
// in modern.ircdocs.horse/formatting): byte 0x03, then the colour as one or
// two digits (0..98, 99 the default), then ",NN" for a background. The code
// is always written with two digits, so a digit that follows in the text is
// not read as part of it; a ',' in the text is always followed by the next
// code's 0x03, never by a digit, so it is not read as a background either.
// The text's own formatting codes (bold, italics, ...) are the user's and stay;
// they cannot change a character's colour, which the next code sets again.
// NUL and CR cannot be part of an IRC message: they are shown as their
// control pictures (U+2400, U+240D).
constexpr PlainBytes kMircPlain = PlainWhere([](int b) { return b != 0 && b != '\r'; });

struct MircFormat : NoFrame {
    static constexpr std::size_t maxPattern() { return 3; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kMircPlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) {
        const int code = nearest(red, green, blue);
        *p++ = '\x03';
        *p++ = static_cast<char>('0' + code / 10);
        *p++ = static_cast<char>('0' + code % 10);
        return gap(p);
    }
    static char* character(char* p, const Character& c) {
        if (Escaped(c, kMircPlain)) [[unlikely]] {
            return PutControlPicture(p, static_cast<unsigned char>(c.bytes[0]));
        }
        return PutCharacter(p, c);
    }

    // The nearest colour, remembered by colour: the search compares 99.
    int nearest(int red, int green, int blue) {
        const auto key = static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
        Memo& memo = memos[(key ^ key >> 12) & (kMemos - 1)];
        if (memo.key != (key | kValid)) memo = {key | kValid, NearestMirc(red, green, blue)};
        return memo.code;
    }
    static constexpr std::size_t kMemos = 4096;
    static constexpr std::uint32_t kValid = 1u << 24;
    struct Memo {
        std::uint32_t key = 0;
        int code = 0;
    };
    std::vector<Memo> memos = std::vector<Memo>(kMemos);
};

// Pango markup (docs.gtk.org/Pango/pango_markup.html): "<span
// foreground=...>" with a colour such as "#RRGGBB"; the text between tags is
// GMarkup text, escaped as g_markup_escape_text escapes it
// (docs.gtk.org/glib/func.markup_escape_text.html): '&', '<', '>', '\'', '"'
// as entities, and the control characters but tab, newline and carriage
// return (U+0001..U+001F, U+007F..U+0084, U+0086..U+009F) as character
// references ("&#x1;"). NUL has no reference GMarkup accepts: it is shown as
// its control picture (U+2400).
constexpr PlainBytes kPangoPlain = PlainWhere([](int b) {
    const bool control = b == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
    return !control && b != '&' && b != '<' && b != '>' && b != '\'' && b != '"';
});

struct PangoFormat : NoFrame {
    static constexpr bool kEscapesC1 = true;
    static constexpr std::size_t maxPattern() {
        return sizeof "<span foreground=\"#RRGGBB\"></span>" - 1;
    }
    static constexpr std::size_t kMaxCharacter = 6;  // &quot;
    static constexpr const PlainBytes& plain = kPangoPlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(PutHex(Put(p, "<span foreground=\"#"), red, green, blue), "\">");
        return Put(gap(p), "</span>");
    }
    static char* character(char* p, const Character& c) {
        const auto first = static_cast<unsigned char>(c.bytes[0]);
        const auto second = static_cast<unsigned char>(c.left >= 2 ? c.bytes[1] : 0);
        const bool c1 = (c.length == 2) & (first == 0xC2) & (second < 0xA0) & (second != 0x85);
        if (!(Escaped(c, kPangoPlain) | c1)) [[likely]] {
            return PutCharacter(p, c);
        }
        if (c1) return PutReference(p, second);
        const std::string_view entity = Entity(static_cast<char>(first), "&apos;");
        if (!entity.empty()) return Put(p, entity);
        return first == 0 ? PutControlPicture(p, 0) : PutReference(p, first);
    }
};

// A --template: its pieces in turn, the character as it is.
struct TemplateFormat : NoFrame {
    static constexpr bool kOneGap = false;
    const Template* layout = nullptr;
    int characters = 0;            // {char} fields
    std::size_t patternBytes = 0;  // most bytes of the rest
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kAllPlain;

    explicit TemplateFormat(const Template* t) : layout(t) {
        for (const Template::Piece& piece : t->pieces) {
            switch (piece.field) {
                case Template::Field::kText:
                    patternBytes += piece.text.size();
                    break;
                case Template::Field::kHex:
                    patternBytes += 6;
                    break;
                case Template::Field::kRed:
                case Template::Field::kGreen:
                case Template::Field::kBlue:
                    patternBytes += 3;
                    break;
                case Template::Field::kCharacter:
                    ++characters;
                    break;
            }
        }
    }
    int gaps() const { return characters; }
    std::size_t maxPattern() const { return patternBytes; }
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        for (const Template::Piece& piece : layout->pieces) {
            switch (piece.field) {
                case Template::Field::kText:
                    p = Put(p, piece.text);
                    break;
                case Template::Field::kHex:
                    p = PutHex(p, red, green, blue);
                    break;
                case Template::Field::kRed:
                    p = PutDecimal(p, red);
                    break;
                case Template::Field::kGreen:
                    p = PutDecimal(p, green);
                    break;
                case Template::Field::kBlue:
                    p = PutDecimal(p, blue);
                    break;
                case Template::Field::kCharacter:
                    p = gap(p);
                    break;
            }
        }
        return p;
    }
    static char* character(char* p, const Character& c) { return PutCharacter(p, c); }
};

// --- The writer ----------------------------------------------------------------

// Bytes every copy of a stretch of patterns may read and write beyond its end.
constexpr std::size_t kSlack = 64;

// Patterns of the characters of one line length, with gaps where the
// characters go: character i's pattern is bytes[cuts[i], cuts[i + 1]), and
// its gaps are at gaps[i * g .. i * g + g - 1] (g gaps per character).
struct Patterns {
    std::size_t characters = 0;
    std::vector<char> bytes;  // kSlack more than the patterns need
    std::vector<std::uint32_t> cuts;
    std::vector<std::uint32_t> gaps;
    std::uint32_t stride = 0;  // the distance of every gap from the one before, if it is one
    std::uint64_t lastUse = 0;

    std::size_t size() const {
        return bytes.capacity() + 4 * (cuts.capacity() + gaps.capacity()) + sizeof(*this);
    }
};

// Most memory the kept patterns take, and most any one line's take.
constexpr std::size_t kKeptBytes = 4u << 20;
constexpr std::size_t kMaxPatternsBytes = 2u << 20;
constexpr std::size_t kMaxKept = 64;

template <typename Dialect>
class DialectWriter final : public FormatWriter {
public:
    DialectWriter(Dialect dialect, std::span<const fade::ColorRef> colours, ColourSpace space,
                  OutputBuffer& out)
        : dialect_(std::move(dialect)),
          colours_(colours.begin(), colours.end()),
          space_(space),
          out_(out) {
        // At least one, for a template that writes nothing.
        perCharacter_ = 1 + dialect_.maxPattern() +
                        static_cast<std::size_t>(dialect_.gaps()) *
                            std::max(Dialect::kMaxCharacter, std::size_t{4});
        // Characters written at one reserve of the output buffer.
        chunk_ = std::max<std::size_t>(1, (OutputBuffer::kCapacity / 2 - kSlack) / perCharacter_);
    }

    void start() override { dialect_.start(out_); }
    void finish() override { dialect_.finish(out_); }

    void fadeLine(TextLine line) override {
        if (const Patterns* patterns = find(line.characters)) {
            writeLine(*patterns, line);
            return;
        }
        writeDirect(line, false);
    }

    void fadeWhole(TextLine text) override { writeDirect(text, true); }

private:
    // The colours of a line, written straight out character by character.
    class DirectSink final : public fade::FadeSink {
    public:
        explicit DirectSink(DialectWriter& writer) : writer_(writer) {}
        void begin(std::size_t, std::size_t) override {}
        void run(const fade::ColourRun& run) override { writer_.writeRun(run); }

    private:
        DialectWriter& writer_;
    };

    // The colours of a line, kept as its patterns.
    class PatternSink final : public fade::FadeSink {
    public:
        PatternSink(Dialect& dialect, Patterns& patterns)
            : dialect_(dialect), patterns_(patterns) {}
        void begin(std::size_t, std::size_t) override {}
        void run(const fade::ColourRun& run) override {
            auto& bytes = patterns_.bytes;
            for (std::size_t k = 0; k < run.count; ++k) {
                patterns_.cuts.push_back(static_cast<std::uint32_t>(at_));
                char* base = bytes.data();
                char* end = dialect_.pattern(
                    base + at_, run.red[k], run.green[k], run.blue[k], [&](char* gap) {
                        patterns_.gaps.push_back(static_cast<std::uint32_t>(gap - base));
                        *gap = ' ';
                        return gap + 1;
                    });
                at_ = static_cast<std::size_t>(end - base);
            }
        }
        std::size_t end() const { return at_; }

    private:
        Dialect& dialect_;
        Patterns& patterns_;
        std::size_t at_ = 0;
    };

    // The kept patterns of a line length, made now if they are worth keeping;
    // none for a line too long to keep.
    const Patterns* find(std::size_t characters) {
        ++uses_;
        if (last_ != nullptr && last_->characters == characters) {
            last_->lastUse = uses_;
            return last_;
        }
        for (const auto& kept : kept_) {
            if (kept->characters == characters) {
                kept->lastUse = uses_;
                return last_ = kept.get();
            }
        }
        const std::size_t gaps = static_cast<std::size_t>(dialect_.gaps());
        const std::size_t bytes = characters * (dialect_.maxPattern() + gaps) + kSlack;
        const std::size_t size = bytes + 4 * (characters * (gaps + 1) + 1);
        if (size > kMaxPatternsBytes) return nullptr;
        while (!kept_.empty() && (kept_.size() >= kMaxKept || keptBytes_ + size > kKeptBytes)) {
            const auto oldest = std::min_element(
                kept_.begin(), kept_.end(),
                [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
            keptBytes_ -= (*oldest)->size();
            if (oldest->get() == last_) last_ = nullptr;
            kept_.erase(oldest);
        }
        auto patterns = std::make_unique<Patterns>();
        patterns->characters = characters;
        patterns->bytes.resize(bytes);
        patterns->cuts.reserve(characters + 1);
        patterns->gaps.reserve(characters * gaps);
        PatternSink sink(dialect_, *patterns);
        FadeInSpace(space_, colours_, characters, sink);
        patterns->cuts.push_back(static_cast<std::uint32_t>(sink.end()));
        const auto& g = patterns->gaps;
        if (gaps == 1 && characters >= 2) {
            patterns->stride = g[1] - g[0];
            for (std::size_t k = 2; k < characters && patterns->stride != 0; ++k) {
                if (g[k] - g[k - 1] != patterns->stride) patterns->stride = 0;
            }
        }
        patterns->lastUse = uses_;
        keptBytes_ += patterns->size();
        kept_.push_back(std::move(patterns));
        return last_ = kept_.back().get();
    }

    using Mixed = MixedText<Dialect::plain, Dialect::kEscapesC1>;

    // Copies n bytes from: at most a pattern's (the stretch between two gaps,
    // or after the last, is never longer); in one move of a fixed size when
    // that is short.
    char* copy(char* p, const char* from, std::size_t n) const {
        assert(n <= dialect_.maxPattern());
        if (dialect_.maxPattern() <= 16) {
            std::memcpy(p, from, 16);
        } else if (dialect_.maxPattern() <= 32) {
            std::memcpy(p, from, 32);
        } else if (dialect_.maxPattern() <= kSlack) {
            std::memcpy(p, from, kSlack);
        } else {
            std::memcpy(p, from, n);
        }
        return p + n;
    }

    // A line from the kept patterns of its length, framed, written in chunks
    // of at most chunk_ characters. A line of ASCII is written in stretches of
    // bytes the format writes as they are, each the patterns with the bytes
    // put into their gaps, and the characters between them escaped; any
    // other line character by character.
    void writeLine(const Patterns& patterns, TextLine line) {
        const std::string_view start = dialect_.lineStart();
        const std::string_view end = dialect_.lineEnd();
        // A template without {char} writes no character: the patterns alone.
        const bool ascii = line.utf8.size() == line.characters || dialect_.gaps() == 0;
        Mixed mixed;
        if (!ascii) mixed.start(line.utf8);
        std::uint32_t at = 0;
        for (std::size_t first = 0; first < line.characters || first == 0; first += chunk_) {
            const std::size_t last = std::min(first + chunk_, line.characters);
            char* p =
                out_.reserve((last - first) * perCharacter_ + kSlack + start.size() + end.size());
            if (first == 0) p = Put(p, start);
            if (ascii) {
                p = writeAscii(patterns, line, first, last, p, at);
            } else if (!Dialect::kOneGap) {
                p = writeMixedGaps(patterns, mixed, first, last, p, at);
            } else if (patterns.stride != 0) {
                p = writeMixed<true>(patterns, mixed, first, last, p, at);
            } else {
                p = writeMixed<false>(patterns, mixed, first, last, p, at);
            }
            if (last == line.characters) {
                p = copy(p, patterns.bytes.data() + at, patterns.cuts[last] - at);
                p = Put(p, end);
            }
            out_.commit(p);
            if (last == line.characters) break;
        }
    }

    // Characters first..last of an ASCII line; at is where the patterns not
    // yet written start.
    char* writeAscii(const Patterns& patterns, TextLine line, std::size_t first, std::size_t last,
                     char* p, std::uint32_t& at) {
        const int g = dialect_.gaps();
        const char* source = patterns.bytes.data();
        const std::uint32_t* gaps = patterns.gaps.data();
        const char* text = line.utf8.data();
        for (std::size_t i = first; i < last;) {
            const std::size_t end = FirstEscaped<Dialect::plain>(text, i, last);
            if (end > i) {
                const std::uint32_t stretchEnd = end == last ? patterns.cuts[last] : gaps[end * g];
                std::memcpy(p, source + at, stretchEnd - at);
                char* base = p - at;
                if constexpr (Dialect::kOneGap) {
                    if (const std::size_t stride = patterns.stride; stride != 0) {
                        char* gap = base + gaps[i];
                        if (stride == 4 && gaps[i] - at >= 3) {  // mIRC's codes
                            const std::size_t put =
                                Interleave4(gap - 3, source + gaps[i] - 3, text + i, end - i);
                            i += put;
                            gap += 4 * put;
                        }
                        for (; i < end; ++i, gap += stride) *gap = text[i];
                    } else {
                        for (; i < end; ++i) base[gaps[i]] = text[i];
                    }
                } else {
                    for (; i < end; ++i) {
                        for (int j = 0; j < g; ++j) base[gaps[i * g + j]] = text[i];
                    }
                }
                p += stretchEnd - at;
                at = stretchEnd;
            }
            if (i == last) break;
            const Character c{text + i, 1, line.utf8.size() - i};
            for (int j = 0; j < g; ++j) {
                const std::uint32_t gap = gaps[i * g + j];
                p = dialect_.character(copy(p, source + at, gap - at), c);
                at = gap + 1;
            }
            ++i;
        }
        return p;
    }

    // Characters first..last of a line that is not all ASCII. Characters
    // that may need escaping are rare: marked with the starts, and the
    // others copied four bytes at a time without a look (the next patterns
    // overwrite what is beyond them). Places are kept relative to the 64
    // bytes at hand: the patterns before the character at block[k] go to
    // base + k. With kStride, every gap is patterns.stride bytes after the
    // one before.
    template <bool kStride>
    char* writeMixed(const Patterns& patterns, Mixed& text, std::size_t first, std::size_t last,
                     char* p, std::uint32_t& at) {
        const char* const source = patterns.bytes.data();
        const std::uint32_t* const gaps = patterns.gaps.data();
        if (text.starts == 0) text.advance();
        const char* bytes = text.bytes;
        std::uint64_t starts = text.starts;
        std::uint64_t candidates = text.candidates;
        auto k = static_cast<unsigned>(std::countr_zero(starts));
        std::uintptr_t base = reinterpret_cast<std::uintptr_t>(p) - k;
        // One character, after the length bytes of patterns at from.
        const auto put = [&](const char* from, std::size_t length) __attribute__((always_inline)) {
            if (starts == 0) [[unlikely]] {
                text.advance();
                bytes = text.bytes, starts = text.starts, candidates = text.candidates;
                base += 64;
            }
            k = static_cast<unsigned>(std::countr_zero(starts));
            starts &= starts - 1;
            char* q = copy(reinterpret_cast<char*>(base + k), from, length);
            if ((candidates >> k) & 1) [[unlikely]] {
                const char* c = text.block + k;
                const std::size_t size = utf8SequenceLength(static_cast<unsigned char>(*c));
                char* after = dialect_.character(
                    q, Character{c, size, static_cast<std::size_t>(text.end - c)});
                base += static_cast<std::uintptr_t>(after - q) - size;  // as if its own bytes
            } else {
                std::memcpy(q, bytes + k, 4);
            }
            base += length;
        };
        if constexpr (kStride) {
            const std::uint32_t stride = patterns.stride;
            put(source + at, gaps[first] - at);
            const char* from = source + gaps[first] + 1;
            for (std::size_t i = first + 1; i < last; ++i, from += stride) put(from, stride - 1);
            at = gaps[first] + static_cast<std::uint32_t>(last - 1 - first) * stride + 1;
        } else {
            for (std::size_t i = first; i < last; ++i) {
                put(source + at, gaps[i] - at);
                at = gaps[i] + 1;
            }
        }
        text.starts = starts;
        return reinterpret_cast<char*>(base + k) +
               utf8SequenceLength(static_cast<unsigned char>(bytes[k]));
    }

    // The same for a template that puts the character in several places.
    char* writeMixedGaps(const Patterns& patterns, Mixed& text, std::size_t first, std::size_t last,
                         char* p, std::uint32_t& at) {
        const int g = dialect_.gaps();
        const char* source = patterns.bytes.data();
        const std::uint32_t* gaps = patterns.gaps.data();
        for (std::size_t i = first; i < last; ++i) {
            if (text.starts == 0) text.advance();
            const char* c = text.block + std::countr_zero(text.starts);
            text.starts &= text.starts - 1;
            const Character character{c, utf8SequenceLength(static_cast<unsigned char>(*c)),
                                      static_cast<std::size_t>(text.end - c)};
            for (int j = 0; j < g; ++j) {
                const std::uint32_t gap = gaps[i * g + j];
                p = dialect_.character(copy(p, source + at, gap - at), character);
                at = gap + 1;
            }
        }
        return p;
    }

    // Fades text character by character; where splitting, an LF ends a line
    // and starts the next.
    void writeDirect(TextLine text, bool split) {
        Characters characters(text.utf8);
        characters_ = &characters;
        after_ = text.utf8.data();
        split_ = split;
        out_.append(dialect_.lineStart());
        DirectSink sink(*this);
        FadeInSpace(space_, colours_, text.characters, sink);
        const char* end = text.utf8.data() + text.utf8.size();
        for (; split_ && after_ < end; ++after_) nextLine();  // empty lines at the end
        out_.append(dialect_.lineEnd());
    }

    void nextLine() {
        out_.append(dialect_.lineEnd());
        out_.append(dialect_.lineStart());
    }

    // Characters of the text in their colours.
    void writeRun(const fade::ColourRun& run) {
        for (std::size_t first = 0; first < run.count; first += chunk_) {
            const std::size_t last = std::min(first + chunk_, run.count);
            char* p = out_.reserve((last - first) * perCharacter_ + kSlack);
            for (std::size_t k = first; k < last; ++k) {
                Character c = characters_->next();
                while (split_ && *c.bytes == '\n') {
                    out_.commit(p);
                    nextLine();
                    p = out_.reserve((last - k) * perCharacter_ + kSlack);
                    c = characters_->next();
                }
                after_ = c.bytes + c.length;
                p = dialect_.pattern(p, run.red[k], run.green[k], run.blue[k],
                                     [&](char* q) { return dialect_.character(q, c); });
            }
            out_.commit(p);
        }
    }

    Dialect dialect_;
    std::vector<fade::ColorRef> colours_;
    ColourSpace space_;
    OutputBuffer& out_;
    std::size_t perCharacter_ = 0;  // most bytes one character's pattern and text take
    std::size_t chunk_ = 1;

    std::vector<std::unique_ptr<Patterns>> kept_;
    std::size_t keptBytes_ = 0;
    Patterns* last_ = nullptr;
    std::uint64_t uses_ = 0;

    // The text being written character by character.
    Characters* characters_ = nullptr;
    const char* after_ = nullptr;  // the end of the last character written
    bool split_ = false;
};

template <typename Dialect>
std::unique_ptr<FormatWriter> Writer(Dialect dialect, std::span<const fade::ColorRef> colours,
                                     ColourSpace space, OutputBuffer& out) {
    return std::make_unique<DialectWriter<Dialect>>(std::move(dialect), colours, space, out);
}

}  // namespace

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

std::variant<Template, TemplateError> ParseTemplate(std::string_view text) {
    Utf8Error error;
    if (!CountUtf8(text, &error)) {
        return TemplateError{"--template is not valid UTF-8 (byte " +
                             std::to_string(error.offset + 1) + ")"};
    }
    if (text.size() > kMaxTemplateBytes) {
        return TemplateError{"--template is longer than " + std::to_string(kMaxTemplateBytes) +
                             " bytes"};
    }
    static constexpr std::pair<std::string_view, Template::Field> kFields[] = {
        {"{hex}", Template::Field::kHex},        {"{r}", Template::Field::kRed},
        {"{g}", Template::Field::kGreen},        {"{b}", Template::Field::kBlue},
        {"{char}", Template::Field::kCharacter},
    };
    // The position (a character's, from 1) of byte at.
    const auto position = [&](std::size_t at) {
        return std::to_string(*CountUtf8(text.substr(0, at)) + 1);
    };
    Template result;
    std::string literal;
    const auto endLiteral = [&] {
        if (!literal.empty()) result.pieces.push_back({Template::Field::kText, literal});
        literal.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("{{") || rest.starts_with("}}")) {
            literal += rest[0];
            at += 2;
            continue;
        }
        if (rest[0] == '}') {
            return TemplateError{"--template: a '}' at position " + position(at) +
                                 " closes nothing (write '}}' for a literal brace)"};
        }
        if (rest[0] != '{') {
            literal += rest[0];
            ++at;
            continue;
        }
        const std::size_t close = rest.find('}');
        if (close == std::string_view::npos) {
            return TemplateError{"--template: the '{' at position " + position(at) +
                                 " is not closed (write '{{' for a literal brace)"};
        }
        const std::string_view name = rest.substr(0, close + 1);
        const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const auto& f) { return f.first == name; });
        if (field == std::end(kFields)) {
            return TemplateError{"--template: unknown field '" + std::string(name) +
                                 "' at position " + position(at) +
                                 " ({hex}, {r}, {g}, {b} or {char}; '{{' for a literal brace)"};
        }
        endLiteral();
        result.pieces.push_back({field->second, {}});
        at += name.size();
    }
    endLiteral();
    return result;
}

std::unique_ptr<FormatWriter> MakeFormatWriter(Format format,
                                               std::span<const fade::ColorRef> colours,
                                               OutputBuffer& out, const FormatSettings& settings) {
    switch (format) {
        case Format::kMarkup:
            return Writer(MarkupFormat{}, colours, settings.space, out);
        case Format::kAnsi24:
            return Writer(AnsiFormat{{}, true}, colours, settings.space, out);
        case Format::kAnsi256:
            return Writer(AnsiFormat{{}, false}, colours, settings.space, out);
        case Format::kHtml:
            return Writer(HtmlFormat{settings.background}, colours, settings.space, out);
        case Format::kBbcode:
            return Writer(BbcodeFormat{}, colours, settings.space, out);
        case Format::kMinimessage:
            return Writer(MinimessageFormat{}, colours, settings.space, out);
        case Format::kMirc:
            return Writer(MircFormat{}, colours, settings.space, out);
        case Format::kPango:
            return Writer(PangoFormat{}, colours, settings.space, out);
        case Format::kTemplate:
            return Writer(TemplateFormat(settings.characterTemplate), colours, settings.space, out);
    }
    return nullptr;
}

}  // namespace tintwell::tools
