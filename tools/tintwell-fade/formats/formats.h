// The command's output formats: faded lines of UTF-8 text written in one chat dialect or preview.
//
// The wing, in the order a newcomer reads it:
//   formats.cpp          the table of formats: name, purpose, the help's example, the maker
//   dialects.h           what each format writes for one character, with its documentation
//   put.h                the pieces they write with (numbers, entities, control stand-ins)
//   colour_tables.*      mIRC's 99 colours and xterm's 256
//   template.*           --template, read from its text
//   reference_writer.h   the plain writer: character by character (--whole, very long lines)
//   pattern_cache.*      a line's patterns, kept per line length
//   fast_writer.h        lines written from their kept patterns, a block of text at a time
//   mixed_text.h         the fast writer's reader of lines that are not all ASCII
//   scanners.*           its block scanners, each with its plain twin
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "fade/fade.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/colour_space.h"
#include "tools/tintwell-fade/formats/template.h"

namespace tintwell::tools {

// A line of the input: valid UTF-8, and its number of characters.
struct TextLine {
    std::string_view utf8;
    std::size_t characters = 0;
};

// Writes faded lines in one format: start() once, then lines, then finish() once at the end
// (also after an error, so a page is always closed). Each character's bytes are copied from the
// line's UTF-8 text (escaped where the format needs it), never converted.
class FormatWriter {
public:
    virtual ~FormatWriter() = default;
    virtual void start() = 0;
    // One line, faded on its own.
    virtual void fadeLine(TextLine line) = 0;
    // Lines faded as one line made of their characters in order, each written as a line of its
    // own again: text is the lines joined by LF (which ends a line here, never a character of
    // one), characters the number of their characters.
    virtual void fadeWhole(TextLine text) = 0;
    virtual void finish() = 0;
};

// How a writer writes a line; both ways write the same bytes.
enum class Writing {
    kFast,       // from the patterns kept for its length, a block of text at a time
    kReference,  // character by character, as --whole and very long lines are written
};

struct FormatSettings {
    fade::ColorRef background = 0xFFFFFF;   // the HTML page's background (0x00BBGGRR)
    ColourSpace space = ColourSpace::kRgb;  // --space: how two colours mix
    std::string_view colorTerm;             // $COLORTERM, for the terminal preview
    Writing writing = Writing::kFast;
};

// Makes the writer of a row's format, fading through colours (2..8) into out.
using WriterMaker = std::unique_ptr<FormatWriter> (*)(std::span<const fade::ColorRef> colours,
                                                      OutputBuffer& out,
                                                      const FormatSettings& settings);

// A format the command writes (--format NAME), as the help shows it.
struct FormatRow {
    std::string_view name;         // "bbcode"
    std::string_view purpose;      // what it is for, a few words
    std::string_view example;      // the bytes it writes for an 'a' in red (#FF0000)
    std::string_view notes = {};   // more of the help (escapes, choices), or empty
    WriterMaker make = nullptr;    // none for a named template
    std::string_view layout = {};  // a named template: its --template text
    bool terminal = false;         // a terminal preview: --list-palettes draws its bars in it
    bool page = false;             // a page: takes --background
};

// Every format, in the order --help and the error messages list them; the first is the default.
std::span<const FormatRow> FormatTable();

// The row named name, or none.
const FormatRow* FindFormat(std::string_view name);

// A writer in a row's format, fading through colours (2..8) into out.
std::unique_ptr<FormatWriter> MakeFormatWriter(const FormatRow& format,
                                               std::span<const fade::ColorRef> colours,
                                               OutputBuffer& out, const FormatSettings& settings);

// A writer of a --template.
std::unique_ptr<FormatWriter> MakeTemplateWriter(const Template& layout,
                                                 std::span<const fade::ColorRef> colours,
                                                 OutputBuffer& out, const FormatSettings& settings);

// The terminal preview "ansi" stands for: 24-bit colour escapes when settings.colorTerm says the
// terminal shows them ("truecolor" or "24bit"), else the nearest of the 256 xterm colours.
std::unique_ptr<FormatWriter> MakeTerminalPreview(std::span<const fade::ColorRef> colours,
                                                  OutputBuffer& out,
                                                  const FormatSettings& settings);

}  // namespace tintwell::tools
