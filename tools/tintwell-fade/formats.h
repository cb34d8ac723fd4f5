// The command's output formats, each a sink of the fade engine writing UTF-8 into the output
// buffer.
#pragma once

#include <memory>
#include <string>

#include "fade/fade.h"
#include "tools/tintwell-fade/byte_io.h"

namespace tintwell::tools {

enum class Format {
    kMarkup,   // the exact markup the chat client receives
    kAnsi24,   // the text in its colours for a terminal, 24-bit colour escapes
    kAnsi256,  // the same with the nearest of the 256 xterm colours
    kHtml,     // one standalone page
};

// Writes faded lines in one format: start() once, then line() for every
// faded line (the engine's sink receives the line's characters), then
// finish() once, also after an error, so a page is always closed.
class FormatWriter : public fade::FadeSink {
public:
    virtual void start() {}
    // After the engine has handed over a line: its end (and line end).
    virtual void endLine() = 0;
    virtual void finish() {}
};

// background: the HTML page's background (0x00BBGGRR); unused by the other formats.
std::unique_ptr<FormatWriter> MakeFormatWriter(Format format, OutputBuffer& out,
                                               fade::ColorRef background);

// The index (16..255) of the xterm colour nearest to red, green, blue: the
// 6x6x6 cube or the 24 greys, by squared distance.
int NearestXterm256(int red, int green, int blue);

}  // namespace tintwell::tools
