// Tests of the input's start (byte-order marks, UTF-16 input) and of UTF-16 handed on as UTF-8.
#include "tools/tintwell-fade/text_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/tools/command_streams.h"
#include "tools/tintwell-fade/fade_command.h"

namespace tintwell::tools {
namespace {

using testing::MemoryInput;
using testing::MemoryOutput;

// Everything the input hands out, read piece bytes at a time; the error's
// text when a read fails.
struct Read {
    std::string text;
    std::string error;
};

Read ReadAll(const std::string& bytes, InputStart start, std::size_t piece) {
    MemoryInput raw(bytes, piece);
    InputByStart in(raw, start);
    Read result;
    char buffer[7];  // small, so that conversions are handed out in parts
    for (;;) {
        std::error_code error;
        const std::ptrdiff_t got = in.read(buffer, sizeof buffer, error);
        if (got < 0) {
            result.error = error.message();
            break;
        }
        if (got == 0) break;
        result.text.append(buffer, static_cast<std::size_t>(got));
    }
    return result;
}

TEST(InputStart, MarksAndUtf16) {
    struct Case {
        const char* name;
        std::string bytes;
        InputStart start;
        std::string expected;
        std::string error = "";  // the read's failure, after the text expected
    };
    const Case cases[] = {
        {"plain UTF-8", "h\xC3\xA9\n", InputStart::kUtf8, "h\xC3\xA9\n"},
        {"UTF-8 mark skipped",
         "\xEF\xBB\xBF"  // the mark
         "h\xC3\xA9\n",
         InputStart::kUtf8, "h\xC3\xA9\n"},
        {"only the mark", "\xEF\xBB\xBF", InputStart::kUtf8, ""},
        {"a mark later is text", "a\xEF\xBB\xBF", InputStart::kUtf8, "a\xEF\xBB\xBF"},
        {"empty", "", InputStart::kUtf8, ""},
        {"first bytes like a mark", "\xEF\xBB", InputStart::kUtf8, "\xEF\xBB"},
        {"UTF-16LE",
         std::string("\xFF\xFE"          // the mark, little-endian
                     "h\0"               // h
                     "\xE9\0"            // U+00E9
                     "\x3D\xD8\x00\xDE"  // U+1F600 as D83D DE00
                     "\r\0\n\0",         // CR LF
                     14),
         InputStart::kUtf8, "h\xC3\xA9\xF0\x9F\x98\x80\r\n"},
        {"UTF-16BE",
         std::string("\xFE\xFF"           // the mark, big-endian
                     "\0h"                // h
                     "\x20\xAC"           // U+20AC
                     "\xD8\x3D\xDE\x00",  // U+1F600
                     10),
         InputStart::kUtf8, "h\xE2\x82\xAC\xF0\x9F\x98\x80"},
        // A lone surrogate becomes bytes that no UTF-8 check accepts.
        {"UTF-16 lone surrogate",
         std::string("\xFF\xFE"  // the mark
                     "\x00\xDC"  // a lone low surrogate
                     "a\0",      // a
                     6),
         InputStart::kUtf8,
         "\xED\xB0\x80"
         "a"},
        // Half a unit at the end: the units before it, then the failure.
        {"UTF-16 odd byte",
         std::string("\xFF\xFE"  // the mark
                     "a\0"       // a
                     "b",        // half a unit
                     5),
         InputStart::kUtf8, "a",
         "the UTF-16 input ends in the middle of a character (an odd number of bytes); what "
         "follows its last line break is not faded"},
        {"cp1252 keeps a UTF-8 mark", "\xEF\xBB\xBFx", InputStart::kSingleBytes, "\xEF\xBB\xBFx"},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << piece << " bytes per read");
            const Read got = ReadAll(c.bytes, c.start, piece);
            EXPECT_EQ(got.error, c.error);
            EXPECT_EQ(got.text, c.expected);
        }
    }
}

TEST(InputStart, Cp1252RefusesUtf16) {
    for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
        const Read got = ReadAll(mark + "a\0", InputStart::kSingleBytes, 1000);
        EXPECT_EQ(got.text, "");
        EXPECT_NE(got.error.find("UTF-16"), std::string::npos) << got.error;
    }
}

// UTF-16 without a byte-order mark is told by a zero byte in every other
// place of what the first read gives (two units at least), and read as
// UTF-16; anything else with zero bytes stays what it is.
TEST(InputStart, Utf16WithoutMark) {
    std::string latin32;  // "x" 32 times in UTF-16LE
    for (int k = 0; k < 32; ++k) latin32 += std::string("x\0", 2);
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
        std::optional<ByteOrder> order;
    } cases[] = {
        {"little-endian",
         std::string("h\0"        // h
                     "\xE9\0"     // U+00E9
                     "\r\0\n\0",  // CR LF
                     8),
         "h\xC3\xA9\r\n", ByteOrder::kLittleEndian},
        {"little-endian, a unit without a zero byte after the first 32",
         latin32 + std::string("\xAC\x20", 2),  // then U+20AC
         std::string(32, 'x') + "\xE2\x82\xAC", ByteOrder::kLittleEndian},
        {"big-endian", std::string("\0a\0b\0\n", 6), "ab\n", ByteOrder::kBigEndian},
        {"two units", std::string("\n\0\n\0", 4), "\n\n", ByteOrder::kLittleEndian},
        // Not UTF-16: one unit, zeros not in every other place, or zeros in
        // both places of a unit.
        {"one NUL and LF", std::string("\0\n", 2), std::string("\0\n", 2), std::nullopt},
        {"a zero in a different place", std::string("a\0b\n\0c", 6), std::string("a\0b\n\0c", 6),
         std::nullopt},
        {"a unit of two zeros", std::string("a\0\0\0", 4), std::string("a\0\0\0", 4), std::nullopt},
        {"text", "hello\n", "hello\n", std::nullopt},
        {"a unit without a zero byte among the first 32", std::string("a\0\xAC\x20", 4),
         std::string("a\0\xAC\x20", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{4}, std::size_t{5}, std::size_t{1000}}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << piece << " bytes per read");
            MemoryInput raw(c.bytes, piece);
            InputByStart in(raw, InputStart::kUtf8);
            std::string text;
            char buffer[100];
            std::error_code error;
            for (std::ptrdiff_t got; (got = in.read(buffer, sizeof buffer, error)) > 0;) {
                text.append(buffer, static_cast<std::size_t>(got));
            }
            EXPECT_FALSE(error);
            EXPECT_EQ(text, c.expected);
            EXPECT_EQ(in.utf16WithoutMark(), c.order);
        }
    }
    // --encoding cp1252 refuses it, as it refuses UTF-16 with a mark.
    const Read refused = ReadAll(std::string("a\0b\0", 4), InputStart::kSingleBytes, 1000);
    EXPECT_EQ(refused.text, "");
    EXPECT_NE(refused.error.find("looks like UTF-16"), std::string::npos) << refused.error;
}

// A first line that cannot start a mark is handed on at once: the command
// fades it before the next one is typed.
TEST(InputStart, DoesNotWaitForMoreThanItNeeds) {
    MemoryInput raw("a\n", 1000);
    InputByStart in(raw, InputStart::kUtf8);
    char buffer[64];
    std::error_code error;
    EXPECT_EQ(in.read(buffer, sizeof buffer, error), 2);
    EXPECT_EQ(raw.reads, 1);
}

using testing::Result;

Result RunCommand(std::vector<std::string> args, const std::string& input) {
    return testing::RunCommand(std::move(args), input, CommandEnvironment{}, 5);
}

// UTF-16 as PowerShell's redirection writes it fades as the same text in
// UTF-8 does; a line with a broken unit is named and skipped.
TEST(InputStart, CommandReadsUtf16) {
    const std::vector<std::string> args = {"--colors", "red,blue"};
    const std::string utf8 = "h\xC3\xA9llo\r\nw\xC3\xB6rld\r\n";
    const std::string utf16(
        "\xFF\xFE"                     // the mark
        "h\0\xE9\0l\0l\0o\0\r\0\n\0"   // héllo CR LF
        "w\0\xF6\0r\0l\0d\0\r\0\n\0",  // wörld CR LF
        30);
    const Result expected = RunCommand(args, utf8);
    ASSERT_EQ(expected.status, kExitOk);
    EXPECT_EQ(RunCommand(args, utf16).out, expected.out);
    EXPECT_EQ(RunCommand(args, "\xEF\xBB\xBF" + utf8).out, expected.out);

    const Result broken = RunCommand(args, std::string("\xFF\xFE"   // the mark
                                                       "\x00\xD8"   // a lone high surrogate
                                                       "\n\0"       // LF
                                                       "\xE9\0"     // é
                                                       "\x3D\xD8"   // a lone high surrogate
                                                       "\n\0ok\0",  // LF, then "o" and half of "k"
                                                       15));
    EXPECT_EQ(broken.status, kExitBadInput);
    EXPECT_EQ(broken.err,
              "tintwell-fade: line 1: a UTF-16 surrogate without its pair (U+D800) at character "
              "1; skipped\n"
              "tintwell-fade: line 2: a UTF-16 surrogate without its pair (U+D83D) at character "
              "2; skipped\n"
              "tintwell-fade: cannot read the input: the UTF-16 input ends in the middle of a "
              "character (an odd number of bytes); what follows its last line break is not "
              "faded\n");

    // Without its mark: the same lines, a note, and never a line of NULs.
    const Result unmarked = RunCommand(args, utf16.substr(2));
    EXPECT_EQ(unmarked.status, kExitOk);
    EXPECT_EQ(unmarked.out, expected.out);
    EXPECT_EQ(unmarked.out.find("\xE2\x90\x80"), std::string::npos);  // U+2400, NUL's picture
    EXPECT_EQ(unmarked.err,
              "tintwell-fade: the input has no byte-order mark but a zero byte in every other "
              "place: read as UTF-16 (little-endian)\n");
    const Result unmarkedRefused =
        RunCommand({"--colors", "red,blue", "--encoding", "cp1252"}, utf16.substr(2));
    EXPECT_EQ(unmarkedRefused.status, kExitBadInput);
    EXPECT_EQ(unmarkedRefused.out, "");
    EXPECT_EQ(unmarkedRefused.err,
              "tintwell-fade: cannot read the input: it looks like UTF-16 (a zero byte in every "
              "other place), and --encoding cp1252 reads single bytes: leave --encoding out to "
              "read it as UTF-16\n");

    const Result refused = RunCommand({"--colors", "red,blue", "--encoding", "cp1252"}, utf16);
    EXPECT_EQ(refused.status, kExitBadInput);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("cannot read the input: it is UTF-16"), std::string::npos)
        << refused.err;
}

}  // namespace
}  // namespace tintwell::tools
