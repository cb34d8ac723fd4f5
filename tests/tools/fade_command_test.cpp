// Tests of the tintwell-fade command: options, streaming, formats, palettes and errors.
#include "tools/tintwell-fade/fade_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "fade/fade.h"
#include "palette/palette_format.h"
#include "platform/std/utf8.h"
#include "tests/palette/palette_test_data.h"
#include "tests/tools/command_streams.h"
#include "tintwell/version.h"
#include "tools/tintwell-fade/colours.h"
#include "tools/tintwell-fade/formats/colour_tables.h"
#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

using platform::stdlib::decodeUtf8;
using platform::stdlib::encodeUtf8;
using testing::Environment;
using testing::MemoryInput;
using testing::MemoryOutput;
using testing::Result;
using testing::RunCommand;

std::string Markup(std::u16string text) { return encodeUtf8(text); }

// Runs a command that must fail with status and one line on standard error
// that mentions the problem, writing nothing to standard output.
void ExpectOneLineError(const std::vector<std::string>& args, int status,
                        const std::string& mentions) {
    SCOPED_TRACE(mentions);
    const auto r = RunCommand(args, "ignored\n");
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

constexpr fade::ColorRef kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

TEST(FadeCommand, TextArgumentsAreOneLine) {
    const auto r = RunCommand({"--colors", "#FF0000,#0000ff", "ab", "c"});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, Markup(fade::FadeLine2(0x0000FF, 0xFF0000, u"ab c")) + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(FadeCommand, StandardInputLineByLineWithCountAndCrLf) {
    const auto r = RunCommand({"--colors=000000,FFFFFF,000000,ff00ff", "--count", "3"},
                              "abcde\r\n\ncaf\xC3\xA9\nlast");
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const auto fade3 = [](std::u16string line) {
        return Markup(fade::FadeLine3(0, 0xFFFFFF, 0, line)) + "\n";
    };
    EXPECT_EQ(r.out, fade3(u"abcde") + "\n" + fade3(u"café") + fade3(u"last"));
}

TEST(FadeCommand, EightColoursMatchTheEngine) {
    const auto r =
        RunCommand({"--colors", "010203,040506,070809,0A0B0C,0D0E0F,101112,131415,161718"},
                   "The quick brown fox \xF0\x9D\x84\x9E\n");
    const fade::ColorRef c[] = {0x030201, 0x060504, 0x090807, 0x0C0B0A,
                                0x0F0E0D, 0x121110, 0x151413, 0x181716};
    EXPECT_EQ(r.out, Markup(fade::FadeLine(c, u"The quick brown fox \U0001D11E")) + "\n");
}

// Lines cut across many small reads, and long lines, come out as the engine
// makes them.
TEST(FadeCommand, LinesAcrossReadsAndLongLines) {
    std::string input;
    std::vector<std::u16string> lines;
    for (std::size_t length : {0u, 1u, 70'000u, 3u, 200'000u}) {
        std::u16string line;
        for (std::size_t k = 0; k < length; ++k) line += static_cast<char16_t>(u'a' + k % 26);
        lines.push_back(line);
        input += encodeUtf8(line) + "\n";
    }
    for (std::size_t piece : {1u, 7u, 65536u, 1u << 20}) {
        SCOPED_TRACE(piece);
        MemoryInput in(input, piece);
        MemoryOutput out, err;
        ASSERT_EQ(RunFadeCommand({"--colors", "red,blue,lime"}, in, out, err, Environment()),
                  kExitOk)
            << err.text;
        std::string expected;
        for (const auto& line : lines) {
            expected += Markup(fade::FadeLine3(kRed, kBlue, kGreen, line)) + "\n";
        }
        EXPECT_TRUE(out.text == expected);
    }
}

// Each line's result is written before the command waits for more input,
// and not line by line: one write per read of the input.
TEST(FadeCommand, WritesEachLineBeforeWaitingForMore) {
    MemoryInput in("first\nsecnd\nthird\n", 6);  // one line per read
    MemoryOutput out, err;
    std::vector<std::size_t> writtenBeforeRead;
    in.onRead = [&] { writtenBeforeRead.push_back(out.text.size()); };
    ASSERT_EQ(RunFadeCommand({"--colors", "FF0000,0000FF"}, in, out, err, Environment()), kExitOk);
    const std::size_t first = Markup(fade::FadeLine2(kRed, kBlue, u"first")).size() + 1;
    const std::size_t second = Markup(fade::FadeLine2(kRed, kBlue, u"secnd")).size() + 1;
    ASSERT_GE(writtenBeforeRead.size(), 3u);
    EXPECT_EQ(writtenBeforeRead[0], 0u);
    EXPECT_EQ(writtenBeforeRead[1], first);
    EXPECT_EQ(writtenBeforeRead[2], first + second);

    // Many lines in one read go out in one write.
    MemoryInput many(std::string(10'000, 'x').append("\n").append(5'000, '\n'));
    MemoryOutput manyOut;
    ASSERT_EQ(RunFadeCommand({"--colors", "FF0000,0000FF"}, many, manyOut, err, Environment()),
              kExitOk);
    EXPECT_LE(manyOut.writes, 3);
}

TEST(FadeCommand, AnsiFollowsTheTerminalAndHtmlIsOnePage) {
    const std::string truecolour = "\x1b[38;2;128;0;128ma\x1b[38;2;0;0;255mb\x1b[0m\n";
    EXPECT_EQ(RunCommand({"--colors", "FF0000,0000FF", "--format", "ansi24", "ab"}).out,
              truecolour);
    for (const char* term : {"truecolor", "24bit"}) {
        SCOPED_TRACE(term);
        EXPECT_EQ(RunCommand({"--colors", "FF0000,0000FF", "--format", "ansi", "ab"}, "",
                             Environment(term))
                      .out,
                  truecolour);
    }
    // Otherwise the nearest of the 256 xterm colours: #800080 is 90, blue 21.
    const std::string xterm = "\x1b[38;5;90ma\x1b[38;5;21mb\x1b[0m\n";
    EXPECT_EQ(RunCommand({"--colors", "FF0000,0000FF", "--format", "ansi", "ab"}).out, xterm);
    EXPECT_EQ(RunCommand({"--colors", "FF0000,0000FF", "--format", "ansi256", "ab"}, "",
                         Environment("truecolor"))
                  .out,
              xterm);

    const auto html = RunCommand({"--colors", "FF0000,0000FF", "--format", "html"}, "<&>\"\n");
    EXPECT_EQ(html.status, kExitOk);
    EXPECT_NE(html.out.find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_NE(html.out.find("body { background: #ffffff;"), std::string::npos);
    EXPECT_NE(html.out.find("<span style=\"color:#BF0040\">&lt;</span>"), std::string::npos);
    EXPECT_NE(html.out.find("&amp;"), std::string::npos);
    EXPECT_NE(html.out.find("<span style=\"color:#0000FF\">&quot;</span>"), std::string::npos);
    EXPECT_NE(html.out.find("</html>"), std::string::npos);
    const auto apostrophe = RunCommand({"--colors", "FF0000,0000FF", "--format", "html"}, "'\n");
    EXPECT_NE(apostrophe.out.find("<span style=\"color:#0000FF\">&#39;</span>"), std::string::npos);
    const auto dark =
        RunCommand({"--colors", "gold,white", "--format", "html", "--background", "#123", "x"});
    EXPECT_NE(dark.out.find("body { background: #112233;"), std::string::npos);
}

TEST(FadeCommand, XtermColoursAreTheNearest) {
    const struct {
        int red, green, blue, index;
    } cases[] = {
        {0, 0, 0, 16},        {255, 255, 255, 231}, {255, 0, 0, 196},     {0, 0, 255, 21},
        {128, 0, 128, 90},    {95, 135, 175, 67},   {128, 128, 128, 244}, {8, 8, 8, 232},
        {238, 238, 238, 255}, {47, 48, 114, 238},   {100, 100, 101, 241},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.red << "," << c.green << "," << c.blue);
        EXPECT_EQ(NearestXterm256(c.red, c.green, c.blue), c.index);
    }
}

// Text that would drive a terminal shows as visible stand-ins in ansi and
// html; the markup keeps the exact characters the chat client would get.
TEST(FadeCommand, ControlCharactersCannotDriveTheTerminal) {
    const std::string hostile =
        "a\x1b]0;pwned\x07\x1b[2Jb\tc\x7f\xC2\x9B\xC2\x9F"
        "d\r";
    for (const char* format : {"ansi24", "ansi256", "html"}) {
        SCOPED_TRACE(format);
        const auto r = RunCommand({"--colors", "red,blue", "--format", format}, hostile + "\n");
        ASSERT_EQ(r.status, kExitOk);
        const std::string text =
            r.out.substr(r.out.find("<body>") == std::string::npos ? 0 : r.out.find("<body>"));
        // No ESC but the format's own escapes, no BEL, DEL or C1 at all.
        for (std::size_t at = 0; (at = text.find('\x1b', at)) != std::string::npos; ++at) {
            EXPECT_TRUE(text.compare(at, 7, "\x1b[38;2;") == 0 ||
                        text.compare(at, 7, "\x1b[38;5;") == 0 ||
                        text.compare(at, 4, "\x1b[0m") == 0)
                << at;
        }
        EXPECT_EQ(text.find('\x07'), std::string::npos);
        EXPECT_EQ(text.find('\x7f'), std::string::npos);
        EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos);
        EXPECT_EQ(text.find("\xC2\x9F"), std::string::npos);      // the last C1 control
        EXPECT_NE(text.find("\xE2\x90\x9B"), std::string::npos);  // U+241B for ESC
        EXPECT_NE(text.find("\xE2\x90\x87"), std::string::npos);  // U+2407 for BEL
        EXPECT_NE(text.find("\xE2\x90\xA1"), std::string::npos);  // U+2421 for DEL
        EXPECT_NE(text.find('\t'), std::string::npos);            // tab stays
    }
    const auto markup = RunCommand({"--colors", "red,blue"}, hostile + "\n");
    const auto line = decodeUtf8(hostile.substr(0, hostile.size() - 1));
    ASSERT_TRUE(line);
    EXPECT_EQ(markup.out, Markup(fade::FadeLine2(kRed, kBlue, *line)) + "\n");
}

TEST(FadeCommand, ColoursByHexShortHexAndCssName) {
    const struct {
        const char* given;
        fade::ColorRef colour;
    } cases[] = {
        {"#FF8000", 0x0080FF},
        {"ff8000", 0x0080FF},
        {"#f80", 0x0088FF},
        {"red", 0x0000FF},
        {"RebeccaPurple", 0x993366},
        {" navy ", 0x800000},
        {"#000", 0},
        {"lightgoldenrodyellow", 0xD2FAFA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const auto r = RunCommand({"--colours", std::string(c.given) + ",white", "x"});
        ASSERT_EQ(r.status, kExitOk) << r.err;
        EXPECT_EQ(r.out, Markup(fade::FadeLine2(c.colour, 0xFFFFFF, u"x")) + "\n");
    }
}

TEST(FadeCommand, UsageErrorsExitTwoWithOneLine) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--colour", "FF0000,00FF00"}, "unknown option '--colour' (did you mean '--colours'?)"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x", "--colors", "red,blue"}, "unknown option '-x'"},
        {{"--colors", "FF0000"}, "2 to 8 colours"},
        {{"--colors", "FF0000,00FF00,0000FF,1,2,3,4,5,6"}, "malformed colour '1'"},
        {{"--colors", "FF0000,GG0000"}, "malformed colour 'GG0000'"},
        {{"--colors", "red,grean"}, "malformed colour 'grean' (did you mean 'green'?)"},
        {{"--colors", "red,rebbecapurple"}, "did you mean 'rebeccapurple'?"},
        {{"--colors", "red,#12345"}, "malformed colour '#12345'"},
        {{"--colors", "FF0000,00FF00", "--count", "3"}, "more than the 2 colours"},
        {{"--colors", "FF0000,00FF00", "--count", "9"}, "from 2 to 8"},
        {{"--colors", "FF0000,00FF00", "--format", "rtf"},
         "unknown format 'rtf' (markup, ansi, ansi24, ansi256, html, bbcode, minimessage, mirc or "
         "pango)"},
        {{"--colors", "FF0000,00FF00", "--background", "white"}, "--background is for"},
        {{"--colors", "FF0000,00FF00", "--format", "html", "--background", "whitish"},
         "malformed colour 'whitish'"},
        {{"--colors", "FF0000,00FF00", "--encoding", "latin9"}, "unknown encoding"},
        {{"--colors", "FF0000,00FF00", "--max-line", "0"}, "--max-line must be"},
        {{"--help=yes"}, "--help takes no value"},
        {{"hello"}, "--colors is required"},
        {{"--colors"}, "needs a value"},
    };
    for (const auto& c : cases) ExpectOneLineError(c.args, kExitUsage, c.mentions);
}

// A line that cannot be decoded is named and skipped; the rest is faded and
// the status tells at the end.
TEST(FadeCommand, BadLinesAreNamedAndSkipped) {
    const auto r = RunCommand({"--colors", "FF0000,00FF00"},
                              "good\nba\xFF"
                              "d\nstill faded\n\xC3\n");
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_EQ(r.out, Markup(fade::FadeLine2(0xFF, 0xFF00, u"good")) + "\n" +
                         Markup(fade::FadeLine2(0xFF, 0xFF00, u"still faded")) + "\n");
    EXPECT_EQ(r.err,
              "tintwell-fade: line 2: invalid UTF-8 at byte 3 (if the input is Windows-1252 "
              "text, give --encoding cp1252); skipped\n"
              "tintwell-fade: line 4: invalid UTF-8 at byte 1; skipped\n");

    const auto text = RunCommand({"--colors", "FF0000,00FF00", "ok", "\xC0\xAF"});
    EXPECT_EQ(text.status, kExitBadInput);
    EXPECT_NE(text.err.find("TEXT is not valid UTF-8 (byte 4)"), std::string::npos);
}

// A line above --max-line is reported and skipped without being held whole.
TEST(FadeCommand, LinesAboveTheLimitAreSkipped) {
    const std::string longLine(1'000'000, 'x');
    MemoryInput in("short\n" + longLine + "\nafter\n" + longLine, 4096);
    MemoryOutput out, err;
    const int status = RunFadeCommand({"--colors", "red,blue", "--max-line", "100000"}, in, out,
                                      err, Environment());
    EXPECT_EQ(status, kExitBadInput);
    EXPECT_EQ(out.text, Markup(fade::FadeLine2(kRed, kBlue, u"short")) + "\n" +
                            Markup(fade::FadeLine2(kRed, kBlue, u"after")) + "\n");
    EXPECT_EQ(err.text,
              "tintwell-fade: line 2: longer than 100000 bytes (--max-line); skipped\n"
              "tintwell-fade: line 4: longer than 100000 bytes (--max-line); skipped\n");
    // The default limit fades a line of a million characters.
    EXPECT_EQ(RunCommand({"--colors", "red,blue"}, longLine).status, kExitOk);
}

TEST(FadeCommand, Cp1252InputIsTheChatClientsCodePage) {
    // "café €" in Windows-1252: é is 0xE9, € is 0x80. The encoding has two names.
    for (const char* name : {"cp1252", "windows-1252"}) {
        SCOPED_TRACE(name);
        const auto r = RunCommand({"--colors", "red,blue", "--encoding", name}, "caf\xE9 \x80\n");
        ASSERT_EQ(r.status, kExitOk) << r.err;
        EXPECT_EQ(r.out, Markup(fade::FadeLine2(kRed, kBlue, u"café €")) + "\n");
    }
}

// A line that is not UTF-8 but reads as Windows-1252 names --encoding
// cp1252, once; a line that cannot be Windows-1252 (a byte it leaves
// undefined) or that came from UTF-16 does not.
TEST(FadeCommand, InvalidUtf8ThatReadsAsCp1252NamesTheOption) {
    constexpr std::string_view kHint = "give --encoding cp1252";
    const struct {
        const char* name;
        std::string input;
        std::size_t hints;
    } cases[] = {
        {"Windows-1252 text", "caf\xE9\n\x93quoted\x94\n", 1},
        {"after a good line", "ok\ncaf\xE9\n", 1},
        {"a byte Windows-1252 leaves undefined (0x81)", "caf\xE9\x81\n", 0},
        {"each undefined byte", "\x8D\n\x8F\n\x90\n\x9D\n", 0},
        {"UTF-16 with a lone surrogate", std::string("\xFF\xFE\x00\xD8\n\0", 6), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunCommand({"--colors", "red,blue"}, c.input);
        EXPECT_EQ(r.status, kExitBadInput);
        std::size_t hints = 0;
        for (std::size_t at = r.err.find(kHint); at != r.err.npos; at = r.err.find(kHint, at + 1)) {
            ++hints;
        }
        EXPECT_EQ(hints, c.hints) << r.err;
    }
    // And the option it names reads the line.
    const auto read = RunCommand({"--colors", "red,blue", "--encoding", "cp1252"}, "caf\xE9\n");
    EXPECT_EQ(read.status, kExitOk);
    EXPECT_EQ(read.out, Markup(fade::FadeLine2(kRed, kBlue, u"café")) + "\n");
}

// Typed input gets one line on standard error saying how to end it, in the
// system's keys; input from a pipe or a file, and TEXT, get none.
TEST(FadeCommand, TypedInputSaysHowToEndIt) {
    const struct {
        const char* name;
        bool typed;
        Shell shell;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"terminal",
         true,
         Shell::kPosix,
         {"--colors", "red,blue"},
         "tintwell-fade: reading the text to fade from the terminal: type it, then press Ctrl+D "
         "at the start of a line to end\n"},
        {"console",
         true,
         Shell::kWindows,
         {"--colors", "red,blue"},
         "tintwell-fade: reading the text to fade from the console: type it, then press Ctrl+Z "
         "and Enter to end\n"},
        {"--whole on a terminal",
         true,
         Shell::kPosix,
         {"--colors", "red,blue", "--whole"},
         "tintwell-fade: reading the text to fade from the terminal: type it, then press Ctrl+D "
         "at the start of a line to end\n"},
        {"pipe", false, Shell::kPosix, {"--colors", "red,blue"}, ""},
        {"pipe on Windows", false, Shell::kWindows, {"--colors", "red,blue"}, ""},
        {"TEXT on a terminal", true, Shell::kPosix, {"--colors", "red,blue", "hi"}, ""},
        {"--save on a terminal",
         true,
         Shell::kPosix,
         {"--colors", "red,blue", "--save", ""},
         "tintwell-fade: cannot write ''\n"},
        {"--help on a terminal", true, Shell::kPosix, {"--help"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandEnvironment environment = Environment();
        environment.inputIsTerminal = c.typed;
        environment.shell = c.shell;
        MemoryInput in("typed\n");
        MemoryOutput out, err;
        // The word comes before the command waits for the first line.
        std::string errBeforeFirstRead;
        in.onRead = [&] {
            if (in.reads == 1) errBeforeFirstRead = err.text;
        };
        RunFadeCommand(c.args, in, out, err, environment);
        EXPECT_EQ(err.text, c.err);
        if (c.args.size() == 2) {
            EXPECT_EQ(errBeforeFirstRead, c.err);
        }
    }
}

// Output that cannot be written is an error; a reader that went away is not.
TEST(FadeCommand, WriteFailures) {
    const std::string input = std::string(200, 'x') + "\n";
    std::string manyLines;
    for (int k = 0; k < 2000; ++k) manyLines += input;
    {
        MemoryInput in(manyLines);
        MemoryOutput out, err;
        out.room = 100;
        EXPECT_EQ(RunFadeCommand({"--colors", "red,blue"}, in, out, err, Environment()),
                  kExitBadInput);
        EXPECT_EQ(err.text, "tintwell-fade: cannot write the output: " +
                                std::make_error_code(std::errc::no_space_on_device).message() +
                                "\n");
    }
    {
        MemoryInput in(manyLines, 4096);
        MemoryOutput out, err;
        out.room = 100;
        out.failure = std::errc::broken_pipe;
        EXPECT_EQ(RunFadeCommand({"--colors", "red,blue"}, in, out, err, Environment()), kExitOk);
        EXPECT_EQ(err.text, "");
        EXPECT_LT(in.consumed(), manyLines.size());  // it stopped reading
    }
    {
        MemoryInput in("");
        MemoryOutput out, err;
        out.room = 0;
        EXPECT_EQ(RunFadeCommand({"--version"}, in, out, err, Environment()), kExitBadInput);
        EXPECT_NE(err.text.find("cannot write the output"), std::string::npos);
    }
    {
        MemoryInput in("one\ntwo\n" + manyLines);
        in.failAfter = 8;
        MemoryOutput out, err;
        EXPECT_EQ(RunFadeCommand({"--colors", "red,blue"}, in, out, err, Environment()),
                  kExitBadInput);
        EXPECT_NE(err.text.find("cannot read the input"), std::string::npos);
    }
}

TEST(FadeCommand, HelpAndVersion) {
    for (const char* help : {"--help", "-h"}) {
        const auto r = RunCommand({help});
        EXPECT_EQ(r.status, kExitOk);
        EXPECT_NE(r.out.find("usage: tintwell-fade --colors LIST"), std::string::npos);
        EXPECT_NE(r.out.find("tintwell-fade --palette NAME|FILE"), std::string::npos);
        EXPECT_NE(r.out.find("--save FILE"), std::string::npos);
        EXPECT_NE(r.out.find("Examples:"), std::string::npos);
    }
    for (const char* version : {"--version", "-V"}) {
        const auto r = RunCommand({"--colors", "red,blue", version, "text"});
        EXPECT_EQ(r.status, kExitOk);
        EXPECT_EQ(r.out, std::string("tintwell-fade ") + TINTWELL_VERSION_STRING + "\n");
    }
}

// Palette files in a scratch folder of their own.
class FadeCommandFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tintwell-command-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string pathOf(const std::string& name) const { return (folder / name).string(); }
    std::string contentOf(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    std::filesystem::path folder;
};

TEST_F(FadeCommandFiles, SaveWritesThePaletteFileAndNothingElse) {
    MemoryInput in("never read\n");
    MemoryOutput out, err;
    const int status =
        RunFadeCommand({"--colors", "FF0000,FF8000,FFFF00,00FF00,0080FF,0000FF,8000FF,FFFFFF",
                        "--count", "3", "--save", pathOf("example.fad")},
                       in, out, err, Environment());
    EXPECT_EQ(status, kExitOk);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(err.text, "");
    EXPECT_EQ(in.reads, 0);
    EXPECT_EQ(contentOf("example.fad"), palette::testdata::kExampleFile);

    // Fewer colours: the rest black, the count the number of colours; an
    // existing file is replaced whole.
    write("two.fad", std::string(500, 'x'));
    ASSERT_EQ(RunCommand({"--save", pathOf("two.fad"), "--colors", "#0A141E,28323C"}).status,
              kExitOk);
    palette::PaletteRecord record = palette::InitialRecord();
    palette::FillRecord(record, palette::Palette{{0x1E140A, 0x3C3228}, 2});
    EXPECT_EQ(contentOf("two.fad"), palette::QuoteItem(palette::BuildFileText(record)));
    // And --palette takes what --save wrote, black swatches and all.
    const auto reread = RunCommand({"--palette", pathOf("two.fad"), "ab"});
    EXPECT_EQ(reread.status, kExitOk) << reread.err;
    EXPECT_EQ(reread.out, RunCommand({"--colors", "#0A141E,28323C", "ab"}).out);
}

TEST_F(FadeCommandFiles, PaletteFadesWithItsColoursAndItsCount) {
    write("example.fad", palette::testdata::kExampleFile);
    const auto& c = palette::testdata::kExampleColours;

    const auto three = RunCommand({"--palette", pathOf("example.fad"), "hello", "world"});
    EXPECT_EQ(three.status, kExitOk) << three.err;
    EXPECT_EQ(three.out, Markup(fade::FadeLine3(c[0], c[1], c[2], u"hello world")) + "\n");

    const auto eight =
        RunCommand({"--palette=" + pathOf("example.fad"), "--count", "8"}, "a line\n");
    EXPECT_EQ(eight.out, Markup(fade::FadeLine(c, u"a line")) + "\n");

    // What the program reads with its fallback but never writes: a fraction
    // and spaces are numbers, lines after the 25th are ignored.
    std::string loose(palette::testdata::kExampleFile);
    loose.replace(loose.find("\r\n0\r\n"), 5, "\r\n 0.4 \r\n");
    loose.insert(loose.rfind('"'), "junk\r\nmore junk\r\n");
    write("loose.fad", loose);
    const auto same = RunCommand({"--palette", pathOf("loose.fad"), "hello", "world"});
    EXPECT_EQ(same.status, kExitOk) << same.err;
    EXPECT_EQ(same.out, three.out);
}

// A palette file that the command cannot use whole is refused with one line
// that names what is wrong, and nothing is faded: never a fade in black.
TEST_F(FadeCommandFiles, DamagedPaletteFilesAreRefused) {
    // The example file (co1 255 0 0, ... count 3) with one value changed.
    const auto changed = [](std::string_view from, std::string_view to) {
        std::string bytes(palette::testdata::kExampleFile);
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    std::string withoutQuotes(palette::testdata::kExampleFile);
    std::erase(withoutQuotes, '"');
    const struct {
        const char* name;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"cut short after six values", "\"10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n\"\r\n",
         "it is a damaged palette file: it ends after 6 of its 25 values"},
        {"cut short before the count", std::string(palette::testdata::kExampleFile).substr(0, 101),
         "it is a damaged palette file: it ends after 24 of its 25 values"},
        {"a letter in a green", changed("\r\n128\r\n", "\r\n12B\r\n"),
         "it is a damaged palette file: value 5 (the green of colour 2) is not a number"},
        {"a blue above 255", changed("\r\n128\r\n0\r\n", "\r\n128\r\n256\r\n"),
         "it is a damaged palette file: value 6 (the blue of colour 2) is 256, not 0 to 255"},
        {"a red below 0", changed("\"255\r\n", "\"-1\r\n"),
         "it is a damaged palette file: value 1 (the red of colour 1) is -1, not 0 to 255"},
        {"count 9", changed("\r\n3\r\n\"", "\r\n9\r\n\""),
         "it is a damaged palette file: value 25 (the colour count) is 9, not 2 to 8"},
        {"count 1", changed("\r\n3\r\n\"", "\r\n1\r\n\""),
         "it is a damaged palette file: value 25 (the colour count) is 1, not 2 to 8"},
        {"the values without their quotes", withoutQuotes,
         "it is not a palette file: no colour or count could be read from it"},
        {"empty", "", "it is not a palette file: no colour or count could be read from it"},
        {"text", "This folder holds palettes.\nOpen them in Tintwell.\n",
         "it is not a palette file: no colour or count could be read from it"},
        {"binary",
         std::string("\x7f"
                     "ELF\0\0\x01\xff",
                     8),
         "it is not a palette file: no colour or count could be read from it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("damaged.fad", c.bytes);
        for (const std::string& input : {std::string(), std::string("a line\n")}) {
            std::vector<std::string> args = {"--palette", pathOf("damaged.fad")};
            if (input.empty()) args.push_back("text");
            const auto r = RunCommand(args, input);
            EXPECT_EQ(r.status, kExitBadInput);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "tintwell-fade: cannot use '" + pathOf("damaged.fad") +
                                 "': " + c.problem + "\n");
        }
    }
}

// A shipped palette by its name; --list-palettes names them all.
TEST_F(FadeCommandFiles, ShippedPalettesByName) {
    const auto list = RunCommand({"--list-palettes"});
    EXPECT_EQ(list.status, kExitOk);
    EXPECT_EQ(list.out, "greyscale\nocean\nrainbow\nsunset\n");

    const std::string shipped = std::string(TINTWELL_SOURCE_DIR) + "/fades/rainbow.fad";
    for (const char* name : {"rainbow", "rainbow.fad"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunCommand({"--palette", name, "hi"}).out,
                  RunCommand({"--palette", shipped, "hi"}).out);
    }
    const auto missing = RunCommand({"--palette", "rainbw", "hi"});
    EXPECT_EQ(missing.status, kExitBadInput);
    EXPECT_NE(missing.err.find("no palette of that name"), std::string::npos) << missing.err;
}

TEST_F(FadeCommandFiles, UnreadableOrUnwritableFileExitsOneWithOneLine) {
    const struct {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--palette", pathOf("missing.fad"), "text"},
         "cannot read '" + pathOf("missing.fad") + "'"},
        {{"--palette", pathOf(""), "text"}, "cannot read"},
        {{"--colors", "FF0000,00FF00", "--save", pathOf("no/such/folder.fad")},
         "cannot write '" + pathOf("no/such/folder.fad") + "'"},
        {{"--colors", "FF0000,00FF00", "--save", pathOf("")}, "cannot write"},
    };
    for (const auto& c : cases) ExpectOneLineError(c.args, kExitBadInput, c.mentions);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// What is not a palette file at all: a pipe or device is refused unread (it
// could hang the command).
TEST_F(FadeCommandFiles, FilesThatAreNotPalettes) {
    ASSERT_EQ(mkfifo(pathOf("pipe.fad").c_str(), 0600), 0);
    ExpectOneLineError({"--palette", pathOf("pipe.fad"), "x"}, kExitBadInput,
                       "cannot read '" + pathOf("pipe.fad") + "': not a regular file");
    ExpectOneLineError({"--palette", "/dev/zero", "x"}, kExitBadInput, "not a regular file");
}

TEST_F(FadeCommandFiles, PaletteOptionUsageErrorsExitTwo) {
    const std::string file = pathOf("a.fad");
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--colors", "FF0000,00FF00", "--palette", file}, "--colors and --palette"},
        {{"--palette"}, "--palette needs a value"},
        {{"--colors", "FF0000,00FF00", "--save"}, "--save needs a value"},
        {{"--save", file}, "--colors is required"},
        {{"--palette", file, "--save", file}, "--save takes --colors"},
        {{"--colors", "FF0000,00FF00", "--save", file, "text"}, "--save takes no TEXT"},
        {{"--colors", "FF0000,00FF00", "--save", file, "--format", "ansi"},
         "--save takes no --format"},
        {{"--colors", "FF0000,00FF00", "--save", file, "--count", "3"}, "more than the 2 colours"},
        {{"--palette", file, "--count", "9"}, "from 2 to 8"},
    };
    for (const auto& c : cases) ExpectOneLineError(c.args, kExitUsage, c.mentions);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace tintwell::tools
