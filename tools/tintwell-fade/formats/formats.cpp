// The table of formats: each format's name, what it is for, the example the help shows, and the
// writer that makes it. --format, its error message, the usage text and the tests read it.
#include "tools/tintwell-fade/formats/formats.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>
#include <variant>

#include "tools/tintwell-fade/formats/dialects.h"
#include "tools/tintwell-fade/formats/fast_writer.h"
#include "tools/tintwell-fade/formats/reference_writer.h"

namespace tintwell::tools {
namespace {

using namespace formats;

template <typename Dialect>
std::unique_ptr<FormatWriter> Writer(Dialect dialect, std::span<const fade::ColorRef> colours,
                                     OutputBuffer& out, const FormatSettings& settings) {
    if (settings.writing == Writing::kReference) {
        return std::make_unique<ReferenceWriter<Dialect>>(std::move(dialect), colours,
                                                          settings.space, out);
    }
    return std::make_unique<FastWriter<Dialect>>(std::move(dialect), colours, settings.space, out);
}

// The maker of a format whose dialect needs nothing of the settings.
template <typename Dialect>
std::unique_ptr<FormatWriter> Make(std::span<const fade::ColorRef> colours, OutputBuffer& out,
                                   const FormatSettings& settings) {
    return Writer(Dialect{}, colours, out, settings);
}

std::unique_ptr<FormatWriter> MakeHtml(std::span<const fade::ColorRef> colours, OutputBuffer& out,
                                       const FormatSettings& settings) {
    return Writer(HtmlFormat{settings.background}, colours, out, settings);
}

constexpr FormatRow kFormats[] = {
    {.name = "markup",
     .purpose = "chat client (default)",
     .example = "<Font Color=#FF0000>a",
     .make = Make<MarkupFormat>},
    {.name = "ansi",
     .purpose = "terminal preview",
     .example = "\x1b[38;2;255;0;0ma",
     .notes = "24-bit colour if COLORTERM is truecolor or 24bit, else ansi256",
     .make = MakeTerminalPreview,
     .terminal = true},
    {.name = "ansi24",
     .purpose = "terminal, 24-bit colour",
     .example = "\x1b[38;2;255;0;0ma",
     .make = Make<Ansi24Format>,
     .terminal = true},
    {.name = "ansi256",
     .purpose = "terminal, 256 colours",
     .example = "\x1b[38;5;196ma",
     .notes = "the nearest of the xterm colours",
     .make = Make<Ansi256Format>,
     .terminal = true},
    {.name = "html",
     .purpose = "web page",
     .example = "<span style=\"color:#FF0000\">a</span>",
     .make = MakeHtml,
     .page = true},
    {.name = "bbcode",
     .purpose = "forums",
     .example = "[color=#FF0000]a[/color]",
     .make = Make<BbcodeFormat>},
    {.name = "minimessage",
     .purpose = "game servers",
     .example = "<#ff0000>a",
     .notes = "a '<' of the text written \\<, a '\\' written \\\\",
     .make = Make<MinimessageFormat>},
    {.name = "mirc",
     .purpose = "IRC",
     .example = "\x03"
                "04a",
     .notes = "the nearest of its 99 colours, always 2 digits (^C: the byte 3)",
     .make = Make<MircFormat>},
    {.name = "pango",
     .purpose = "GTK programs",
     .example = "<span foreground=\"#FF0000\">a</span>",
     .make = Make<PangoFormat>},
};

}  // namespace

std::span<const FormatRow> FormatTable() { return kFormats; }

const FormatRow* FindFormat(std::string_view name) {
    const auto row = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [&](const FormatRow& r) { return r.name == name; });
    return row == std::end(kFormats) ? nullptr : row;
}

std::unique_ptr<FormatWriter> MakeFormatWriter(const FormatRow& format,
                                               std::span<const fade::ColorRef> colours,
                                               OutputBuffer& out, const FormatSettings& settings) {
    if (format.make != nullptr) return format.make(colours, out, settings);
    // A named template: its text is the project's own, and reads.
    auto layout = ParseTemplate(format.layout);
    assert(std::holds_alternative<Template>(layout));
    return MakeTemplateWriter(std::get<Template>(layout), colours, out, settings);
}

std::unique_ptr<FormatWriter> MakeTemplateWriter(const Template& layout,
                                                 std::span<const fade::ColorRef> colours,
                                                 OutputBuffer& out,
                                                 const FormatSettings& settings) {
    return Writer(TemplateFormat(layout), colours, out, settings);
}

std::unique_ptr<FormatWriter> MakeTerminalPreview(std::span<const fade::ColorRef> colours,
                                                  OutputBuffer& out,
                                                  const FormatSettings& settings) {
    const bool trueColour = settings.colorTerm == "truecolor" || settings.colorTerm == "24bit";
    return trueColour ? Make<Ansi24Format>(colours, out, settings)
                      : Make<Ansi256Format>(colours, out, settings);
}

}  // namespace tintwell::tools
