// The command's output formats, each a sink of the fade engine writing UTF-8 into the output
// buffer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fade/fade.h"
#include "tools/tintwell-fade/byte_io.h"

namespace tintwell::tools {

enum class Format {
    kMarkup,   // the exact markup the chat client receives
    kAnsi24,   // the text in its colours for a terminal, 24-bit colour escapes
    kAnsi256,  // the same with the nearest of the 256 xterm colours
    kHtml,     // one standalone page
};

// Writes faded lines in one format: start() once; for every line, setLine()
// with its text, then the engine's colours for its characters (the engine
// fades a line of that many characters into this sink), then endLine();
// finish() once at the end, also after an error, so a page is always closed.
// The characters are copied from the line's UTF-8 text, not converted.
class FormatWriter : public fade::FadeSink {
public:
    virtual void start() {}
    // The next line's text: valid UTF-8, alive until endLine().
    void setLine(std::string_view utf8) {
        line_ = utf8;
        at_ = 0;
    }
    virtual void endLine() = 0;
    virtual void finish() {}

protected:
    // The next character of the line: its first byte and its length in bytes.
    struct Character {
        const char* bytes;
        std::size_t length;
    };
    Character nextCharacter();

    std::string_view line_;
    std::size_t at_ = 0;
};

// background: the HTML page's background (0x00BBGGRR); unused by the other formats.
std::unique_ptr<FormatWriter> MakeFormatWriter(Format format, OutputBuffer& out,
                                               fade::ColorRef background);

// The index (16..255) of the xterm colour nearest to red, green, blue: the
// 6x6x6 cube or the 24 greys, by squared distance.
int NearestXterm256(int red, int green, int blue);

}  // namespace tintwell::tools
