// The tintwell-fade command: fades text from the command line or standard input.
#include "tools/tintwell-fade/fade_command.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "fade/fade.h"
#include "palette/palette.h"
#include "platform/std/code_page_1252.h"
#include "platform/std/utf8.h"
#include "tintwell/version.h"
#include "tools/tintwell-fade/formats/formats.h"
#include "tools/tintwell-fade/line_reader.h"
#include "tools/tintwell-fade/options.h"
#include "tools/tintwell-fade/palettes.h"
#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

constexpr std::string_view kProgram = "tintwell-fade";

// One line on standard error for each problem.
class Reporter {
public:
    explicit Reporter(ByteOutput& err) : err_(err) {}
    void say(std::string_view message) {
        std::string line(kProgram);
        line += ": ";
        line += message;
        line += '\n';
        std::error_code ignored;  // nowhere left to report a failure to report
        err_.write(line, ignored);
    }

private:
    ByteOutput& err_;
};

// --save: the colours from co1 on, the rest black, and the count, as a palette file.
int SaveColours(const Options& options, const CommandEnvironment& environment, Reporter& report) {
    palette::Palette palette;
    std::copy(options.colours.begin(), options.colours.end(), palette.colours.begin());
    palette.count = options.count.value_or(static_cast<int>(options.colours.size()));
    if (const auto problem = SavePalette(*options.savePath, palette, *environment.files)) {
        report.say(problem->message);
        return kExitBadInput;
    }
    return kExitOk;
}

// What is wrong with a line that is not valid UTF-8 at byte offset. Made
// from UTF-16, the only thing that can be is a surrogate without its pair
// (in the three-byte form UTF-8 forbids), named by its place in the line.
std::string InvalidLine(std::string_view bytes, std::size_t offset, bool fromUtf16) {
    if (const auto unit =
            fromUtf16 ? platform::stdlib::surrogateAt(bytes.substr(offset)) : std::nullopt) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string name = "U+";
        for (int shift = 12; shift >= 0; shift -= 4) name += kDigits[*unit >> shift & 0xF];
        return "a UTF-16 surrogate without its pair (" + name + ") at character " +
               std::to_string(CountUtf8(bytes.substr(0, offset)).value_or(0) + 1);
    }
    return "invalid UTF-8 at byte " + std::to_string(offset + 1);
}

// Reads standard input line by line and hands every line that is valid
// UTF-8 (CR LF taken as LF, cp1252 converted) with its number of
// characters to take; the others are named and skipped, or with --whole
// named and the reading stopped (the input is faded only whole). A line over
// --max-line is handed as no value first (before it is named). take returns
// false to stop reading. UTF-16 input without a byte-order mark is read as
// such, with a note; the first line that is not UTF-8 but reads as
// Windows-1252 names --encoding cp1252.
template <typename Take, typename Problem>
void ReadLines(const Options& options, ByteInput& in, OutputBuffer& buffer, Reporter& report,
               Problem& problem, Take take) {
    const std::string_view skipped =
        options.whole ? "; nothing faded (--whole fades the input only whole)" : "; skipped";
    const platform::stdlib::CodePage1252 cp1252;
    std::string converted;  // a cp1252 line in UTF-8
    bool cp1252Named = false;
    LineReader reader(
        in, options.maxLine, [&] { buffer.flush(); },
        options.encoding == Encoding::kUtf8 ? InputStart::kUtf8 : InputStart::kSingleBytes);
    for (std::size_t number = 1; !buffer.failed(); ++number) {
        const LineReader::Status got = reader.next();
        if (const auto order = number == 1 ? reader.utf16WithoutMark() : std::nullopt) {
            report.say(std::string("the input has no byte-order mark but a zero byte in every "
                                   "other place: read as UTF-16 ") +
                       (order == ByteOrder::kLittleEndian ? "(little-endian)" : "(big-endian)"));
        }
        if (got == LineReader::Status::kEnd) break;
        if (got == LineReader::Status::kError) {
            problem("cannot read the input: " + reader.error().message() +
                    (options.whole ? "; nothing faded" : ""));
            break;
        }
        const auto where = [number] { return "line " + std::to_string(number); };
        if (got == LineReader::Status::kTooLong) {
            if (!take(std::nullopt, 0)) break;
            problem(where() + ": longer than " + std::to_string(options.maxLine) +
                    " bytes (--max-line); skipped");
            continue;
        }
        std::string_view bytes = reader.line();
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
        if (options.encoding == Encoding::kCp1252 && !in.isText()) {
            converted = platform::stdlib::encodeUtf8(cp1252.toUnicode(bytes));
            bytes = converted;
        }
        Utf8Error error;
        const auto characters = CountUtf8(bytes, &error);
        if (!characters) {
            std::string message =
                where() + ": " + InvalidLine(bytes, error.offset, reader.fromUtf16());
            if (!cp1252Named && options.encoding == Encoding::kUtf8 && !reader.fromUtf16() &&
                platform::stdlib::CodePage1252::definesEvery(bytes)) {
                message += " (if the input is Windows-1252 text, give --encoding cp1252)";
                cp1252Named = true;
            }
            problem(message + std::string(skipped));
            if (options.whole) break;
            continue;
        }
        if (!take(bytes, *characters)) break;
    }
}

// Fades the input (TEXT, or every line of standard input) into out.
int Fade(const Options& options, std::span<const fade::ColorRef> colours,
         const CommandEnvironment& environment, ByteInput& in, ByteOutput& out, Reporter& report) {
    OutputBuffer buffer(out);
    FormatSettings settings;
    settings.background = options.background.value_or(0xFFFFFF);
    settings.space = options.space;
    settings.colorTerm = environment.colorTerm;
    const auto writer =
        options.characterTemplate
            ? MakeTemplateWriter(*options.characterTemplate, colours, buffer, settings)
            : MakeFormatWriter(*options.format, colours, buffer, settings);
    int status = kExitOk;
    // Problems are reported after the lines before them are out.
    const auto problem = [&](std::string_view message) {
        buffer.flush();
        report.say(message);
        status = kExitBadInput;
    };

    if (!options.textGiven && environment.inputIsTerminal) {
        // Typed input only: a pipe or a file gets no word on standard error.
        report.say(environment.shell == Shell::kWindows
                       ? "reading the text to fade from the console: type it, then press "
                         "Ctrl+Z and Enter to end"
                       : "reading the text to fade from the terminal: type it, then press "
                         "Ctrl+D at the start of a line to end");
    }
    if (options.textGiven) {
        std::string joined;
        for (std::size_t k = 0; k < options.words.size(); ++k) {
            if (k > 0) joined += ' ';
            joined += options.words[k];
        }
        writer->start();
        Utf8Error error;
        if (const auto characters = CountUtf8(joined, &error)) {
            writer->fadeLine({joined, *characters});
        } else {
            problem("TEXT is not valid UTF-8 (byte " + std::to_string(error.offset + 1) + ")");
        }
        writer->finish();
    } else if (options.whole) {
        // The lines joined by LF, at most --max-line bytes of them.
        std::string text;
        std::size_t characters = 0;
        bool anyLine = false, tooLong = false;
        ReadLines(options, in, buffer, report, problem,
                  [&](std::optional<std::string_view> line, std::size_t count) {
                      tooLong = !line || text.size() + anyLine + line->size() > options.maxLine;
                      if (tooLong) return false;
                      if (anyLine) text += '\n';
                      text += *line;
                      characters += count;
                      anyLine = true;
                      return true;
                  });
        if (tooLong) {
            problem("the input is longer than " + std::to_string(options.maxLine) +
                    " bytes (--max-line), which --whole holds whole; nothing faded");
        } else if (status == kExitOk && !buffer.failed()) {  // a bad line refuses it all
            writer->start();
            if (anyLine) writer->fadeWhole({text, characters});
            writer->finish();
        }
    } else {
        writer->start();
        ReadLines(options, in, buffer, report, problem,
                  [&](std::optional<std::string_view> line, std::size_t count) {
                      if (line) writer->fadeLine({*line, count});
                      return true;
                  });
        writer->finish();
    }
    buffer.flush();
    if (buffer.failed()) {
        // A reader that has gone away (a closed pipe) ends the command quietly.
        if (buffer.error() == std::errc::broken_pipe) return status;
        report.say("cannot write the output: " + buffer.error().message());
        return kExitBadInput;
    }
    return status;
}

// Writes text to out; a failure to do so is reported as a write error.
int Print(std::string_view text, ByteOutput& out, Reporter& report) {
    std::error_code error;
    if (out.write(text, error) || error == std::errc::broken_pipe) return kExitOk;
    report.say("cannot write the output: " + error.message());
    return kExitBadInput;
}

// --list-palettes: the names; on a terminal each beside a bar in its colours.
int ListPaletteNames(const Options& options, const CommandEnvironment& environment, ByteOutput& out,
                     Reporter& report) {
    const std::vector<std::string> names =
        ListPalettes(environment.paletteFolders, *environment.files);
    if (!environment.outputIsTerminal) {
        std::string text;
        for (const std::string& name : names) text += name + "\n";
        return Print(text, out, report);
    }
    std::size_t width = 0;
    for (const std::string& name : names) width = std::max(width, name.size());
    FormatSettings settings;
    settings.colorTerm = environment.colorTerm;
    OutputBuffer buffer(out);
    std::string bar;
    constexpr std::size_t kBarLength = 32;
    for (std::size_t k = 0; k < kBarLength; ++k) bar += "\xE2\x96\x88";  // U+2588 full block
    // A palette that cannot be read is listed by its name alone.
    for (const std::string& name : names) {
        buffer.append(name);
        const auto path = FindPalette(name, environment.paletteFolders, *environment.files);
        const auto loaded =
            path ? std::optional(LoadPalette(*path, environment.paletteFolders, *environment.files))
                 : std::nullopt;
        const auto* shown = loaded ? std::get_if<palette::Palette>(&*loaded) : nullptr;
        if (shown == nullptr) {
            buffer.append('\n');
            continue;
        }
        buffer.append(std::string(width - name.size() + 2, ' '));
        const std::span<const fade::ColorRef> colours(shown->colours.data(),
                                                      static_cast<std::size_t>(shown->count));
        // In the terminal format given, or as --format ansi chooses.
        const auto writer = options.format->terminal
                                ? MakeFormatWriter(*options.format, colours, buffer, settings)
                                : MakeTerminalPreview(colours, buffer, settings);
        writer->fadeLine({bar, kBarLength});
    }
    buffer.flush();
    if (buffer.failed() && buffer.error() != std::errc::broken_pipe) {
        report.say("cannot write the output: " + buffer.error().message());
        return kExitBadInput;
    }
    return kExitOk;
}

}  // namespace

int RunFadeCommand(const std::vector<std::string>& args, ByteInput& in, ByteOutput& out,
                   ByteOutput& err, const CommandEnvironment& environment) {
    Reporter report(err);
    auto parsed = ParseArguments(args, environment.shell);
    if (auto* e = std::get_if<UsageError>(&parsed)) {
        report.say(e->message + " (see --help)");
        return kExitUsage;
    }
    const Options& options = std::get<Options>(parsed);
    switch (options.action) {
        case Options::Action::kHelp:
            return Print(UsageText(environment.shell), out, report);
        case Options::Action::kVersion:
            return Print(std::string(kProgram) + " " + TINTWELL_VERSION_STRING + "\n", out, report);
        case Options::Action::kListPalettes:
            return ListPaletteNames(options, environment, out, report);
        case Options::Action::kSave:
            return SaveColours(options, environment, report);
        case Options::Action::kFade:
            break;
    }
    std::vector<fade::ColorRef> colours = options.colours;
    std::size_t count = colours.size();
    if (options.palette) {
        const auto loaded =
            LoadPalette(*options.palette, environment.paletteFolders, *environment.files);
        if (const auto* problem = std::get_if<PaletteProblem>(&loaded)) {
            report.say(problem->message);
            return kExitBadInput;
        }
        const auto& chosen = std::get<palette::Palette>(loaded);
        colours.assign(chosen.colours.begin(), chosen.colours.end());
        count = static_cast<std::size_t>(chosen.count);
    }
    if (options.count) count = static_cast<std::size_t>(*options.count);
    return Fade(options, std::span<const fade::ColorRef>(colours.data(), count), environment, in,
                out, report);
}

}  // namespace tintwell::tools
