// What each format writes for one character: the pattern of its colour, the character escaped as
// the dialect needs, and what frames lines and the output. The dialects' rules, with the
// documentation they come from; the writers (reference_writer.h, fast_writer.h) take any of them.
//
// A format is a struct with:
//   pattern(p, red, green, blue, gap): writes a character's pattern at p and returns its end;
//     gap(q) writes the character at q and returns its end. The pattern depends on the colour
//     alone, so a line's patterns can be kept and reused.
//   character(p, c): writes the character c (its bytes, one code point or more) as the format
//     needs it; an escape looks at its first code point, and the rest follows as it is.
//   gaps(): how many times the pattern holds the character (kOneGap: always once).
//   kSameLength: every pattern has the same length, whatever its colour.
//   maxPattern(): most bytes of a pattern without its characters; kMaxCharacter: most bytes one
//     code point takes once written.
//   plain: the ASCII bytes written as they are; kEscapesC1: whether U+0080..U+009F are escaped.
//   lineStart(), lineEnd(), start(out), finish(out): what frames lines and the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "fade/fade.h"
#include "fade/markup.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/formats/colour_tables.h"
#include "tools/tintwell-fade/formats/put.h"
#include "tools/tintwell-fade/formats/template.h"

namespace tintwell::tools::formats {

// Lines end with LF; nothing before or after the output.
struct NoFrame {
    static constexpr bool kOneGap = true;
    static constexpr bool kSameLength = false;
    static constexpr bool kEscapesC1 = false;
    static constexpr int gaps() { return 1; }
    static std::string_view lineStart() { return {}; }
    static std::string_view lineEnd() { return "\n"; }
    static void start(OutputBuffer&) {}
    static void finish(OutputBuffer&) {}
};

// The chat client's markup, in UTF-8: the exact bytes of every character.
struct MarkupFormat : NoFrame {
    static constexpr bool kSameLength = true;
    static constexpr std::size_t maxPattern() { return fade::kTagLength; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kAllPlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        fade::WriteTag(p, red, green, blue);
        return gap(p + fade::kTagLength);
    }
    static char* character(char* p, Character c) { return PutCharacter(p, c); }
};

// A terminal preview (ECMA-48's SGR, with the 24-bit and 256-colour forms xterm reads): the
// colour's escape, and the characters that would drive the terminal shown instead (PutVisible).
inline constexpr PlainBytes kTerminalPlain =
    PlainWhere([](int b) { return !IsTerminalControl(static_cast<unsigned char>(b)); });

struct TerminalFrame : NoFrame {
    static constexpr bool kEscapesC1 = true;
    static constexpr std::size_t maxPattern() { return sizeof "\x1b[38;2;255;255;255m" - 1; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kTerminalPlain;
    static std::string_view lineEnd() { return "\x1b[0m\n"; }
    static char* character(char* p, Character c) { return PutVisible(p, c); }
};

// ESC[38;2;R;G;Bm: the colour itself.
struct Ansi24Format : TerminalFrame {
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(p, "\x1b[38;2;");
        p = PutDecimal(p, red);
        *p++ = ';';
        p = PutDecimal(p, green);
        *p++ = ';';
        p = PutDecimal(p, blue);
        *p++ = 'm';
        return gap(p);
    }
};

// ESC[38;5;Nm: the nearest of the 256 xterm colours (NearestXterm256).
struct Ansi256Format : TerminalFrame {
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(p, "\x1b[38;5;");
        p = PutDecimal(p, NearestXterm256(red, green, blue));
        *p++ = 'm';
        return gap(p);
    }
};

// One standalone page; characters escaped for HTML text, and terminal controls shown as
// stand-ins as in the terminal preview.
inline constexpr PlainBytes kHtmlPlain = PlainWhere([](int b) {
    return !IsTerminalControl(static_cast<unsigned char>(b)) && b != '<' && b != '>' && b != '&' &&
           b != '"' && b != '\'';
});

struct HtmlFormat {
    fade::ColorRef background = 0xFFFFFF;
    static constexpr bool kOneGap = true;
    static constexpr bool kSameLength = true;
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
    static char* character(char* p, Character c) {
        if (EscapedAscii(c, kHtmlPlain)) {
            const std::string_view entity = Entity(c[0], "&#39;");
            if (!entity.empty()) return Put(Put(p, entity), c.substr(1));
        }
        return PutVisible(p, c);
    }
};

// BBCode, as forums document it ("[color=#FF0000]Hello![/color]", with a colour name or a
// hexadecimal triplet: phpBB's BBCode guide, "How to change the text colour or size"). BBCode
// has no escape character, and needs none here: every character stands alone between its own
// [color=...] and [/color], so no text can put a '[', a tag name and a ']' together.
struct BbcodeFormat : NoFrame {
    static constexpr bool kSameLength = true;
    static constexpr std::size_t maxPattern() { return sizeof "[color=#RRGGBB][/color]" - 1; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kAllPlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(PutHex(Put(p, "[color=#"), red, green, blue), "]");
        return Put(gap(p), "[/color]");
    }
    static char* character(char* p, Character c) { return PutCharacter(p, c); }
};

// MiniMessage (Adventure; docs.papermc.io/adventure/minimessage/format): "<#rrggbb>" sets a
// hexadecimal colour until the next colour; tags need no closing outside strict mode. "In plain
// text, tag open characters (<) can be escaped with a leading backslash (\)", and the backslash
// itself is escaped where it would otherwise be relevant: here it always is, as every character
// is followed by the next "<#rrggbb>", which a lone '\' would escape. So '<' is written "\<" and
// '\' is written "\\": no text can open a tag.
inline constexpr PlainBytes kMinimessagePlain =
    PlainWhere([](int b) { return b != '<' && b != '\\'; });

struct MinimessageFormat : NoFrame {
    static constexpr bool kSameLength = true;
    static constexpr std::size_t maxPattern() { return sizeof "<#rrggbb>" - 1; }
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kMinimessagePlain;
    template <typename Gap>
    char* pattern(char* p, int red, int green, int blue, Gap gap) const {
        p = Put(PutLowerHex(Put(p, "<#"), red, green, blue), ">");
        return gap(p);
    }
    static char* character(char* p, Character c) {
        if (EscapedAscii(c, kMinimessagePlain)) *p++ = '\\';
        return PutCharacter(p, c);
    }
};

// mIRC's colour control code (mirc.com/colors.html; the common reading of it in
// modern.ircdocs.horse/formatting): byte 0x03, then the colour as one or two digits (0..98, 99
// the default), then ",NN" for a background. The code is always written with two digits, so a
// digit that follows in the text is not read as part of it; a ',' in the text is always followed
// by the next code's 0x03, never by a digit, so it is not read as a background either. The text's
// own formatting codes (bold, italics, ...) are the user's and stay; they cannot change a
// character's colour, which the next code sets again. NUL and CR cannot be part of an IRC
// message: they are shown as their control pictures (U+2400, U+240D).
inline constexpr PlainBytes kMircPlain = PlainWhere([](int b) { return b != 0 && b != '\r'; });

struct MircFormat : NoFrame {
    static constexpr bool kSameLength = true;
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
    static char* character(char* p, Character c) {
        if (EscapedAscii(c, kMircPlain)) {
            return Put(PutControlPicture(p, static_cast<unsigned char>(c[0])), c.substr(1));
        }
        return PutCharacter(p, c);
    }

    // The nearest colour (NearestMirc), remembered by colour: the search compares 99.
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

// Pango markup (docs.gtk.org/Pango/pango_markup.html): "<span foreground=...>" with a colour such
// as "#RRGGBB"; the text between tags is GMarkup text, escaped as g_markup_escape_text escapes it
// (docs.gtk.org/glib/func.markup_escape_text.html): '&', '<', '>', '\'', '"' as entities, and the
// control characters but tab, newline and carriage return (U+0001..U+001F, U+007F..U+0084,
// U+0086..U+009F) as character references ("&#x1;"). NUL has no reference GMarkup accepts: it is
// shown as its control picture (U+2400).
inline constexpr PlainBytes kPangoPlain = PlainWhere([](int b) {
    const bool control = b == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
    return !control && b != '&' && b != '<' && b != '>' && b != '\'' && b != '"';
});

struct PangoFormat : NoFrame {
    static constexpr bool kSameLength = true;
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
    static char* character(char* p, Character c) {
        const auto first = static_cast<unsigned char>(c[0]);
        if (StartsWithC1(c) && static_cast<unsigned char>(c[1]) != 0x85) {
            return Put(PutReference(p, static_cast<unsigned char>(c[1])), c.substr(2));
        }
        if (!EscapedAscii(c, kPangoPlain)) return PutCharacter(p, c);
        const std::string_view entity = Entity(c[0], "&apos;");
        if (!entity.empty()) {
            p = Put(p, entity);
        } else if (first == 0) {
            p = PutControlPicture(p, 0);
        } else {
            p = PutReference(p, first);
        }
        return Put(p, c.substr(1));
    }
};

// A --template: its pieces in turn, the character as it is wherever {char} stands.
struct TemplateFormat : NoFrame {
    static constexpr bool kOneGap = false;
    static constexpr std::size_t kMaxCharacter = 4;
    static constexpr const PlainBytes& plain = kAllPlain;
    Template layout;
    int characters = 0;            // {char} fields
    std::size_t patternBytes = 0;  // most bytes of the rest

    explicit TemplateFormat(Template t) : layout(std::move(t)) {
        for (const Template::Piece& piece : layout.pieces) {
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
        for (const Template::Piece& piece : layout.pieces) {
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
    static char* character(char* p, Character c) { return PutCharacter(p, c); }
};

}  // namespace tintwell::tools::formats
