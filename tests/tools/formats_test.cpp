// Tests of the command's formats: each dialect's documented rules, --template, --whole and the
// palette swatches.
#include "tools/tintwell-fade/formats/formats.h"
#include "tools/tintwell-fade/formats/colour_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fade/fade.h"
#include "tests/tools/command_streams.h"
#include "tools/tintwell-fade/fade_command.h"
#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

using platform::stdlib::decodeUtf8;
using platform::stdlib::encodeUtf8;
using testing::Environment;
using testing::Result;

Result Fade(std::vector<std::string> args, const std::string& input = "",
            const CommandEnvironment& environment = Environment()) {
    return testing::RunCommand(std::move(args), input, environment, 97);  // lines cut across reads
}

// Red to blue over one character is blue; over two, #800080 then blue; over
// three, #AA0055, #5500AA, blue (the engine's tests hold these).
struct DialectCase {
    const char* format;
    std::string input;  // one line
    std::string output;
};

void ExpectCases(const std::vector<DialectCase>& cases) {
    for (const DialectCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " '" + c.input + "'");
        const Result r = Fade({"--colors", "red,blue", "--format", c.format}, c.input + "\n");
        EXPECT_EQ(r.status, kExitOk) << r.err;
        EXPECT_EQ(r.out, c.output);
        // The same through the character-by-character path (--whole over one line).
        EXPECT_EQ(
            Fade({"--colors", "red,blue", "--format", c.format, "--whole"}, c.input + "\n").out,
            c.output);
    }
}

// phpBB's guide: [color=#FF0000]text[/color]. No escape exists or is needed:
// every character stands alone between its own tags.
TEST(Formats, Bbcode) {
    ExpectCases({
        {"bbcode", "a", "[color=#0000FF]a[/color]\n"},
        {"bbcode", "[b]",
         "[color=#AA0055][[/color][color=#5500AA]b[/color][color=#0000FF]][/color]\n"},
        {"bbcode", "\xC3\xA9", "[color=#0000FF]\xC3\xA9[/color]\n"},
        {"bbcode", "", "\n"},
    });
}

// MiniMessage: <#rrggbb> sets the colour; '<' escaped as \<, and the escape
// character itself as \\ (a lone '\' would escape the next colour tag).
TEST(Formats, Minimessage) {
    ExpectCases({
        {"minimessage", "a", "<#0000ff>a\n"},
        {"minimessage", "<", "<#0000ff>\\<\n"},
        {"minimessage", "\\", "<#0000ff>\\\\\n"},
        {"minimessage", "\\<", "<#800080>\\\\<#0000ff>\\<\n"},
        {"minimessage", "a<b", "<#aa0055>a<#5500aa>\\<<#0000ff>b\n"},
        {"minimessage", ">&", "<#800080>><#0000ff>&\n"},  // only '<' opens a tag
        {"minimessage", "\xE2\x82\xAC", "<#0000ff>\xE2\x82\xAC\n"},
    });
}

// mIRC: byte 3 and always two digits, so that a digit in the text is never
// read as part of the code; a comma is never followed by a digit. NUL and CR
// cannot be sent and show as their control pictures; the text's own
// formatting codes (here bold, 0x02) stay.
TEST(Formats, Mirc) {
    const auto code = [](const char* digits) { return "\x03" + std::string(digits); };
    ExpectCases({
        {"mirc", "a", code("60") + "a\n"},  // blue is extended colour 60 exactly
        {"mirc", "12", code("38") + "1" + code("60") + "2\n"},  // #800080: 38 (#740074)
        {"mirc", ",5", code("38") + "," + code("60") + "5\n"},
        {"mirc", "\x02x", code("38") + "\x02" + code("60") + "x\n"},
        {"mirc", std::string("\0", 1), code("60") + "\xE2\x90\x80\n"},
        {"mirc", "a\rb", code("51") + "a" + code("49") + "\xE2\x90\x8D" + code("60") + "b\n"},
    });
    // Of two equal colours the classic code: red is 4 (and 52), black 1 (and 88).
    EXPECT_EQ(Fade({"--colors", "blue,red", "--format", "mirc", "x"}).out, code("04") + "x\n");
    EXPECT_EQ(Fade({"--colors", "white,black", "--format", "mirc", "x"}).out, code("01") + "x\n");
}

// The nearest of the 99 colours by the RGB values mIRC documents, computed
// here by hand from that table.
TEST(Formats, MircNearestColour) {
    const struct {
        int red, green, blue, code;
    } cases[] = {
        {255, 0, 0, 4},   {0, 0, 255, 60},   {0, 0, 252, 12},     {255, 255, 255, 0},
        {0, 0, 0, 1},     {128, 0, 128, 38}, {10, 10, 10, 89},    {200, 100, 50, 41},
        {0, 147, 0, 3},   {71, 33, 0, 17},   {127, 127, 127, 14}, {170, 0, 85, 51},
        {85, 0, 170, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.red << "," << c.green << "," << c.blue);
        EXPECT_EQ(NearestMirc(c.red, c.green, c.blue), c.code);
    }
    EXPECT_EQ(kMircColours[16], 0x470000u);
    EXPECT_EQ(kMircColours[98], 0xFFFFFFu);
}

// Pango: <span foreground="#RRGGBB">, the text escaped as GLib's
// g_markup_escape_text escapes it.
TEST(Formats, Pango) {
    const auto span = [](std::string text) {
        return "<span foreground=\"#0000FF\">" + text + "</span>\n";
    };
    ExpectCases({
        {"pango", "a", span("a")},
        {"pango", "&", span("&amp;")},
        {"pango", "<", span("&lt;")},
        {"pango", ">", span("&gt;")},
        {"pango", "'", span("&apos;")},
        {"pango", "\"", span("&quot;")},
        {"pango", "\x01", span("&#x1;")},
        {"pango", "\x1f", span("&#x1f;")},
        {"pango", "\x7f", span("&#x7f;")},
        {"pango", "\t", span("\t")},
        {"pango", "\xC2\x80", span("&#x80;")},
        {"pango", "\xC2\x85", span("\xC2\x85")},  // U+0085 stays
        {"pango", "\xC2\x9F", span("&#x9f;")},
        {"pango", "\xC2\xA0", span("\xC2\xA0")},
        {"pango", std::string("\0", 1), span("\xE2\x90\x80")},  // NUL has no reference
        {"pango", "<b>",
         "<span foreground=\"#AA0055\">&lt;</span><span foreground=\"#5500AA\">b</span>"
         "<span foreground=\"#0000FF\">&gt;</span>\n"},
    });
}

TEST(Formats, Template) {
    const struct {
        const char* layout;
        const char* text;
        const char* output;
    } cases[] = {
        {"{hex}{char}", "ab", "800080a0000FFb\n"},
        {"&#x{hex};{char}", "a", "&#x0000FF;a\n"},
        {"{r},{g},{b}:{char} ", "ab", "128,0,128:a 0,0,255:b \n"},
        {"{{{hex}}}{char}", "<", "{0000FF}<\n"},
        {"{char}{char}", "\xC3\xA9!", "\xC3\xA9\xC3\xA9!!\n"},
        {"*", "abc", "***\n"},
        {"", "abc", "\n"},
        {"[{char}]", "{}", "[{][}]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const Result piped =
            Fade({"--colors", "red,blue", "--template", c.layout}, std::string(c.text) + "\n");
        EXPECT_EQ(piped.status, kExitOk) << piped.err;
        EXPECT_EQ(piped.out, c.output);
        EXPECT_EQ(Fade({"--colors", "red,blue", "--template", c.layout, "--", c.text}).out,
                  c.output);
    }
}

TEST(Formats, MalformedTemplatesNameThePosition) {
    const struct {
        std::string layout;
        const char* mentions;
    } cases[] = {
        {"{x}", "unknown field '{x}' at position 1"},
        {"ab{HEX}", "unknown field '{HEX}' at position 3"},
        {"\xC3\xA9{hex", "the '{' at position 2 is not closed"},
        {"{char", "the '{' at position 1 is not closed"},
        {"ab}", "a '}' at position 3 closes nothing"},
        {"{{}", "a '}' at position 3 closes nothing"},
        {"}}{", "the '{' at position 3 is not closed"},
        {"{hex}{ char}", "unknown field '{ char}' at position 6"},
        {"a\xFF", "--template is not valid UTF-8 (byte 2)"},
        {std::string(kMaxTemplateBytes + 1, 'x'), "longer than 1024 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const Result r = Fade({"--colors", "red,blue", "--template", c.layout, "x"});
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    const Result both = Fade({"--colors", "red,blue", "--template", "{char}", "--format", "html"});
    EXPECT_EQ(both.status, kExitUsage);
    EXPECT_NE(both.err.find("--template and --format"), std::string::npos);
}

// --whole over lines L1..Ln gives the colours of one line of their
// characters in order, split back at the line ends. Seen through a template
// whose pieces are easy to split: each character's colour and the character.
TEST(Formats, WholeIsOneLineSplitBack) {
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::string> lines;
        std::string input, joined;
        for (std::size_t k = random() % 6; k-- > 0;) {
            static const char* const kPieces[] = {"a", "b", "c", "\xC3\xA9", "x", "y", "z"};
            std::string line;
            for (std::size_t n = random() % 12; n-- > 0;) line += kPieces[random() % 7];
            lines.push_back(line);
            input += line + (random() % 3 == 0 ? "\r\n" : "\n");
            joined += line;
        }
        const std::string colours = round % 2 ? "red,blue" : "red,lime,blue,gold,black";
        SCOPED_TRACE(input);
        // The pieces of the one line: "RRGGBB" + character + "|".
        const Result one = Fade({"--colors", colours, "--template", "{hex}{char}|", "--", joined});
        const Result whole =
            Fade({"--colors", colours, "--template", "{hex}{char}|", "--whole"}, input);
        ASSERT_EQ(whole.status, kExitOk) << whole.err;
        std::string expected;
        std::size_t at = 0;
        for (const std::string& line : lines) {
            const std::size_t characters = *CountUtf8(line);
            for (std::size_t k = 0; k < characters; ++k) {
                const std::size_t bar = one.out.find('|', at);
                expected += one.out.substr(at, bar + 1 - at);
                at = bar + 1;
            }
            expected += "\n";
        }
        EXPECT_EQ(whole.out, expected);
        // And in the client's markup: the same tags, split at the same places.
        std::u16string wide;
        for (const std::string& line : lines) wide += *decodeUtf8(line);
        const std::vector<fade::ColorRef> engineColours =
            round % 2 ? std::vector<fade::ColorRef>{0x0000FF, 0xFF0000}
                      : std::vector<fade::ColorRef>{0x0000FF, 0x00FF00, 0xFF0000, 0x00D7FF, 0};
        const std::string markup = encodeUtf8(fade::FadeLine(engineColours, wide));
        std::string split;
        std::size_t tags = 0, line = 0, left = lines.empty() ? 0 : *CountUtf8(lines[0]);
        for (std::size_t k = 0; k < markup.size();) {
            const std::size_t next = markup.find("<Font Color=#", k + 1);
            const std::size_t end = next == std::string::npos ? markup.size() : next;
            while (left == 0) split += "\n", left = *CountUtf8(lines[++line]);
            split += markup.substr(k, end - k);
            --left, ++tags;
            k = end;
        }
        while (line < lines.size()) split += "\n", ++line;
        EXPECT_EQ(Fade({"--colors", colours, "--whole"}, input).out, split);
    }
}

// A line too long to keep patterns for (400,000 characters) still comes out whole.
TEST(Formats, VeryLongLinesAreWrittenWhole) {
    std::string longLine;
    for (int k = 0; k < 100'000; ++k) longLine += "ab\xC3\xA9\xF0\x9F\x98\x80";
    const Result r = Fade({"--colors", "red,blue"}, longLine + "\n");
    EXPECT_TRUE(r.out ==
                encodeUtf8(fade::FadeLine2(0x0000FF, 0xFF0000, *decodeUtf8(longLine))) + "\n");
}

// --whole fades all of the input or none of it: a line dropped would shift the
// colours of every later line.
TEST(Formats, WholeReadsAtMostTheLimitAndRefusesBadLines) {
    const Result tooLong =
        Fade({"--colors", "red,blue", "--whole", "--max-line", "10"}, "abcd\nefgh\nijkl\n");
    EXPECT_EQ(tooLong.status, kExitBadInput);
    EXPECT_EQ(tooLong.out, "");
    EXPECT_EQ(tooLong.err,
              "tintwell-fade: the input is longer than 10 bytes (--max-line), which --whole holds "
              "whole; nothing faded\n");
    // Within it (9 bytes joined) it fades.
    EXPECT_EQ(Fade({"--colors", "red,blue", "--whole", "--max-line", "9"}, "abcd\nefgh\n").status,
              kExitOk);

    const struct {
        const char* name;
        std::string input;
        const char* err;
    } refused[] = {
        {"a line not UTF-8 (nor Windows-1252)", "ab\nc\x81\ncd\n",
         "tintwell-fade: line 2: invalid UTF-8 at byte 2; nothing faded (--whole fades the "
         "input only whole)\n"},
        {"UTF-16 cut in a character",
         std::string("\xFF\xFE"    // the mark, little-endian
                     "a\0\n\0b\0"  // a LF b
                     "c",          // half a unit
                     9),
         "tintwell-fade: cannot read the input: the UTF-16 input ends in the middle of a "
         "character (an odd number of bytes); what follows its last line break is not faded; "
         "nothing faded\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        for (const char* format : {"markup", "html"}) {
            const Result bad =
                Fade({"--colors", "red,blue", "--whole", "--format", format}, c.input);
            EXPECT_EQ(bad.status, kExitBadInput);
            EXPECT_EQ(bad.err, c.err);
            EXPECT_EQ(bad.out, "");
        }
    }
    EXPECT_EQ(Fade({"--colors", "red,blue", "--whole"}, "").out, "");
    EXPECT_EQ(Fade({"--colors", "red,blue", "--whole", "--format", "html"}, "").out.find("<div"),
              std::string::npos);
}

// On a terminal each palette is named beside a bar in its colours, 24-bit
// or 256 as --format ansi would choose; piped, the names alone.
TEST(Formats, PaletteSwatchesOnATerminal) {
    const std::string bar = [] {
        std::string b;
        for (int k = 0; k < 32; ++k) b += "\xE2\x96\x88";
        return b;
    }();
    for (const char* term : {"truecolor", ""}) {
        SCOPED_TRACE(term);
        const Result r = Fade({"--list-palettes"}, "", Environment(term, true));
        EXPECT_EQ(r.status, kExitOk);
        const std::string escape = *term ? "\x1b[38;2;" : "\x1b[38;5;";
        std::size_t lines = 0;
        for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos;
             at = end + 1, ++lines) {
            const std::string line = r.out.substr(at, end - at);
            EXPECT_NE(line.find(escape), std::string::npos) << line;
            std::string stripped;  // the line without its escapes
            for (std::size_t k = 0; k < line.size(); ++k) {
                if (line[k] == '\x1b') {
                    k = line.find('m', k);
                    continue;
                }
                stripped += line[k];
            }
            EXPECT_EQ(stripped.substr(stripped.size() - bar.size()), bar);
        }
        EXPECT_EQ(lines, 4u);
        EXPECT_EQ(r.out.rfind("greyscale  ", 0), 0u);
        EXPECT_NE(r.out.find("\nrainbow    "), std::string::npos);
    }
    EXPECT_EQ(Fade({"--list-palettes"}, "", Environment("truecolor", false)).out,
              "greyscale\nocean\nrainbow\nsunset\n");
}

}  // namespace
}  // namespace tintwell::tools
