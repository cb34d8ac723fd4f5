// Tests that tie the fast writer to the reference writer: the same bytes for every line, in every
// format and template, with each group of lines aimed at one of the fast writer's loops.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/tools/command_streams.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/formats/formats.h"
#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

using testing::MemoryOutput;

// A format to write in: a row of the table, or a --template.
struct Way {
    std::string name;
    std::function<std::unique_ptr<FormatWriter>(std::span<const fade::ColorRef>, OutputBuffer&,
                                                const FormatSettings&)>
        make;
};

std::vector<Way> EveryFormat() {
    std::vector<Way> ways;
    for (const FormatRow& row : FormatTable()) {
        ways.push_back({std::string(row.name), [&row](auto colours, auto& out, const auto& s) {
                            return MakeFormatWriter(row, colours, out, s);
                        }});
    }
    // The character twice, varying pattern lengths, and none at all.
    for (const char* text : {"{char}[{hex}]{char}", "{r};{g};{b}:{char}|", "<{hex}>"}) {
        auto layout = std::get<Template>(ParseTemplate(text));
        ways.push_back({text, [layout](auto colours, auto& out, const auto& s) {
                            return MakeTemplateWriter(layout, colours, out, s);
                        }});
    }
    return ways;
}

// Colours whose patterns differ in length along a line (gaps looked up), and colours whose
// patterns all have one length in every format (evenly spaced gaps).
const std::vector<std::vector<fade::ColorRef>> kColourSets = {
    {0x0000FF, 0xFF0000},
    {0x0000FF, 0x00D7FF, 0x00FF00, 0x800000, 0xFFFFFF, 0x000000, 0x808000, 0xCBC0FF},
    {0x111111, 0x555555},
};

// Each line written through one writer (its kept patterns shared, as in a run), one way.
std::vector<std::string> Write(const Way& way, Writing writing,
                               const std::vector<fade::ColorRef>& colours,
                               const std::vector<std::string>& lines) {
    MemoryOutput sink;
    OutputBuffer buffer(sink);
    FormatSettings settings;
    settings.writing = writing;
    settings.colorTerm = "truecolor";
    const auto writer = way.make(colours, buffer, settings);
    writer->start();
    buffer.flush();
    std::vector<std::string> written;
    for (const std::string& line : lines) {
        sink.text.clear();
        writer->fadeLine({line, *CountUtf8(line)});
        buffer.flush();
        written.push_back(sink.text);
    }
    writer->finish();
    return written;
}

// Every format writes every line the same both ways.
void ExpectTied(const std::vector<std::string>& lines,
                const std::vector<std::vector<fade::ColorRef>>& colourSets = kColourSets) {
    for (const Way& way : EveryFormat()) {
        for (const auto& colours : colourSets) {
            SCOPED_TRACE(way.name + ", " + std::to_string(colours.size()) + " colours");
            const auto fast = Write(way, Writing::kFast, colours, lines);
            const auto reference = Write(way, Writing::kReference, colours, lines);
            for (std::size_t k = 0; k < lines.size(); ++k) {
                ASSERT_TRUE(fast[k] == reference[k])
                    << "line " << k << " " << ::testing::PrintToString(lines[k]) << "\nfast      "
                    << ::testing::PrintToString(fast[k]) << "\nreference "
                    << ::testing::PrintToString(reference[k]);
            }
        }
    }
}

// The ASCII bytes some format escapes: controls, and those markup languages name.
const std::string kEscapes = std::string("\0\x01\x08\t\x0b\x0c\r\x1b\x1f\x7f", 10) + "<>&\"'\\";

// Guards writeAscii's stretch loops, each format on the one it takes: evenly spaced gaps (markup,
// bbcode, minimessage, pango, html), mIRC's interleave, gaps looked up (ansi24, ansi256 where the
// numbers change length), several gaps a character (templates); and FirstEscaped finding no end
// before the line's. All-ASCII lines of 15 to 130 bytes without escapes.
TEST(FormatWriters, AsciiLinesWithoutEscapes) {
    std::mt19937 random(1);
    std::vector<std::string> lines;
    for (std::size_t length = 15; length <= 130; ++length) {
        std::string line(length, ' ');
        for (char& c : line) c = static_cast<char>('a' + random() % 26);
        lines.push_back(line);
        lines.push_back(std::string(length, ','));  // mIRC's code, a digit or not
    }
    ExpectTied(lines);
}

// Guards writeAscii's step between stretches (an escaped byte written by the format, the
// patterns taken up after it) and FirstEscaped's end at every place: all-ASCII lines of 15 to
// 130 bytes with one of the escapes at every place, escapes side by side, and only escapes.
TEST(FormatWriters, AsciiLinesWithEscapesEverywhere) {
    std::vector<std::string> lines;
    for (std::size_t length = 15; length <= 130; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string line(length, 'x');
            line[at] = kEscapes[(length + at) % kEscapes.size()];
            if (at + 1 < length && at % 3 == 0) line[at + 1] = kEscapes[at % kEscapes.size()];
            lines.push_back(line);
        }
        std::string escapes(length, ' ');
        for (std::size_t k = 0; k < length; ++k) escapes[k] = kEscapes[(k * 7) % kEscapes.size()];
        lines.push_back(escapes);
    }
    ExpectTied(lines);
}

// Guards MixedText's 64-byte blocks and its copy of a line's last bytes, and writeMixed's
// placing (evenly spaced gaps, gaps looked up) and writeMixedGaps: lines that are not all ASCII
// whose last character (of 1 to 4 bytes) ends at every place around the blocks' ends, and
// characters of every length across them.
TEST(FormatWriters, MixedLinesAcrossBlockEnds) {
    const std::string characters[] = {"a", "\xC3\xA9", "\xE4\xB8\x80", "\xF0\x9F\x98\x80"};
    std::vector<std::string> lines;
    for (const std::string& last : characters) {
        for (std::size_t before = 0; before <= 140; ++before) {
            // Mixed from the start, so that the line is not all ASCII even when last is.
            std::string line = "\xC3\xA9";
            while (line.size() < before) line += characters[(line.size() * 5 + before) % 4];
            lines.push_back(line + last);
            lines.push_back(std::string(before, 'b') + "\xC3\xB6" + last);
        }
    }
    std::mt19937 random(2);
    for (std::size_t length = 1; length <= 300; ++length) {
        std::string line;
        for (std::size_t k = 0; k < length; ++k) line += characters[random() % 4];
        lines.push_back(line);
    }
    ExpectTied(lines);
}

// Guards writeMixed's rare path: a character the format escapes in a line that is not all ASCII
// (ASCII escapes, C1 controls, U+0085 which Pango keeps), at every place around the blocks' ends.
TEST(FormatWriters, MixedLinesWithEscapesEverywhere) {
    const std::string escapes[] = {"<",        "\\",      "&",    "'",        std::string("\0", 1),
                                   "\r",       "\x1b",    "\x7f", "\xC2\x80", "\xC2\x85",
                                   "\xC2\x9F", "\xC2\xA0"};
    std::vector<std::string> lines;
    std::size_t pick = 0;
    for (std::size_t at = 0; at <= 140; ++at) {
        for (int round = 0; round < 4; ++round) {
            std::string line;
            while (line.size() < at) line += (line.size() + round) % 3 == 0 ? "\xE2\x82\xAC" : "z";
            line += escapes[pick++ % std::size(escapes)];
            line += round % 2 ? "\xF0\x9F\x98\x80" : "tail";
            lines.push_back(line);
        }
    }
    ExpectTied(lines);
}

// Random lines of ASCII, escapes, accented letters, CJK, emoji and controls.
std::string RandomLine(std::mt19937& random, std::size_t length) {
    static const std::string kPieces[] = {"a",
                                          "Z",
                                          "5",
                                          " ",
                                          ",",
                                          "<",
                                          ">",
                                          "&",
                                          "\"",
                                          "'",
                                          "\\",
                                          "[",
                                          "{",
                                          "}",
                                          "\t",
                                          "\x01",
                                          "\x1b",
                                          "\x7f",
                                          "\r",
                                          std::string("\0", 1),
                                          "\xC3\xA9",
                                          "\xC2\x85",
                                          "\xC2\x9B",
                                          "\xE4\xB8\x80",
                                          "\xF0\x9F\x98\x80"};
    std::string line;
    for (std::size_t k = 0; k < length; ++k) line += kPieces[random() % std::size(kPieces)];
    return line;
}

// Guards writeLine's chunks (the patterns' place and the even gaps carried from one reserve of
// the output to the next) and the cache of patterns by length, whose oldest go past 64 lengths:
// long lines, ASCII and mixed, and lines of many lengths through one writer.
TEST(FormatWriters, LongLinesAcrossChunksAndManyLengths) {
    std::mt19937 random(3);
    std::vector<std::string> lines;
    for (const std::size_t length : {1500u, 1601u, 2700u, 5000u, 9000u}) {
        lines.push_back(RandomLine(random, length));
        lines.push_back(std::string(length, 'q'));
        std::string mixed;
        while (mixed.size() < length) mixed += random() % 2 ? "\xC3\xA9" : "e";
        lines.push_back(mixed);
    }
    for (std::size_t length = 0; length < 200; ++length) {
        lines.push_back(RandomLine(random, (length * 37) % 200));
    }
    ExpectTied(lines);
    // A chunk's first character at every place of a 64-byte block: lines of mixed text longer
    // than a chunk of any format (the most characters written at one reserve).
    std::vector<std::string> longer;
    for (int k = 0; k < 150; ++k) {
        std::string line;
        for (std::size_t n = 8500 + random() % 1000; n-- > 0;) {
            line += random() % 3 == 0 ? "\xE2\x82\xAC" : random() % 2 ? "\xC3\xA9" : "e";
        }
        longer.push_back(line);
    }
    ExpectTied(longer, {kColourSets[1]});
}

}  // namespace
}  // namespace tintwell::tools
