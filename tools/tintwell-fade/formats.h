// The command's output formats: faded lines of UTF-8 text written in one chat dialect or preview.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fade/fade.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/colour_space.h"

namespace tintwell::tools {

enum class Format {
    kMarkup,       // the exact markup the chat client receives
    kAnsi24,       // the text in its colours for a terminal, 24-bit colour escapes
    kAnsi256,      // the same with the nearest of the 256 xterm colours
    kHtml,         // one standalone page
    kBbcode,       // forum posts: [color=#RRGGBB]c[/color]
    kMinimessage,  // game servers (Adventure's MiniMessage): <#rrggbb>c
    kMirc,         // IRC: the colour control code and the nearest of the 99 colours
    kPango,        // GTK programs: <span foreground="#RRGGBB">c</span>
    kTemplate,     // any other dialect, from a --template
};

// A --template: the text written for every character, as literal text and
// fields ({hex}, {r}, {g}, {b}, {char}).
struct Template {
    enum class Field : std::uint8_t { kText, kHex, kRed, kGreen, kBlue, kCharacter };
    struct Piece {
        Field field;
        std::string text;  // for kText
    };
    std::vector<Piece> pieces;
};

// Longest --template accepted, in bytes.
inline constexpr std::size_t kMaxTemplateBytes = 1024;

// A template that cannot be read: the message names the place (the
// position of a character, from 1).
struct TemplateError {
    std::string message;
};

// Reads a --template: "{hex}" the colour as RRGGBB, "{r}", "{g}", "{b}" its
// components in decimal, "{char}" the character as it is; "{{" and "}}" are
// literal braces; any other text is written as it is.
std::variant<Template, TemplateError> ParseTemplate(std::string_view text);

// A line of the input: valid UTF-8, and its number of characters.
struct TextLine {
    std::string_view utf8;
    std::size_t characters = 0;
};

// Writes faded lines in one format: start() once, then lines, then finish()
// once at the end (also after an error, so a page is always closed). Each
// character's bytes are copied from the line's UTF-8 text (escaped where the
// format needs it), never converted.
class FormatWriter {
public:
    virtual ~FormatWriter() = default;
    virtual void start() = 0;
    // One line, faded on its own.
    virtual void fadeLine(TextLine line) = 0;
    // Lines faded as one line made of their characters in order, each
    // written as a line of its own again: text is the lines joined by LF
    // (which ends a line here, never a character of one), characters the
    // number of their characters.
    virtual void fadeWhole(TextLine text) = 0;
    virtual void finish() = 0;
};

struct FormatSettings {
    fade::ColorRef background = 0xFFFFFF;         // the HTML page's background (0x00BBGGRR)
    const Template* characterTemplate = nullptr;  // for Format::kTemplate
    ColourSpace space = ColourSpace::kRgb;        // --space: how two colours mix
};

// A writer fading through colours (2..8) into out.
std::unique_ptr<FormatWriter> MakeFormatWriter(Format format,
                                               std::span<const fade::ColorRef> colours,
                                               OutputBuffer& out, const FormatSettings& settings);

// The index (16..255) of the xterm colour nearest to red, green, blue: the
// 6x6x6 cube or the 24 greys, by squared distance.
int NearestXterm256(int red, int green, int blue);

// mIRC's 99 colours (codes 0..98) as 0xRRGGBB: the 16 classic ones and the
// 83 extended ones.
extern const std::array<std::uint32_t, 99> kMircColours;

// The mIRC colour code (0..98) nearest to red, green, blue by squared
// distance; of equally near ones the lowest code (the classic 16 first).
int NearestMirc(int red, int green, int blue);

}  // namespace tintwell::tools
