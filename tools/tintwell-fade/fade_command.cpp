// The tintwell-fade command: fades text from the command line or standard input.
#include "tools/tintwell-fade/fade_command.h"

#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "fade/fade.h"
#include "palette/palette_format.h"
#include "platform/std/code_page_1252.h"
#include "tintwell/version.h"
#include "tools/tintwell-fade/formats.h"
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

std::string ReasonText(const std::error_code& reason) {
    // The file stores refuse devices, pipes and the like with this reason.
    if (reason == std::errc::operation_not_supported) return "not a regular file";
    return reason.message();
}

// "cannot read 'FILE': reason" for a palette file that failed.
std::string FileProblem(std::string_view verb, std::string_view path,
                        const std::optional<platform::FileError>& error) {
    std::string text = "cannot " + std::string(verb) + " '" + std::string(path) + "'";
    if (error && error->reason) text += ": " + ReasonText(error->reason);
    return text;
}

// --save: the colours from co1 on, the rest black, and the count, as a palette file.
int SavePalette(const Options& options, const CommandEnvironment& environment, Reporter& report) {
    const std::string& path = *options.savePath;
    const auto widePath = DecodeUtf8(path);
    if (!widePath || widePath->empty()) {
        report.say(FileProblem("write", path, std::nullopt));
        return kExitBadInput;
    }
    palette::Palette palette;
    std::copy(options.colours.begin(), options.colours.end(), palette.colours.begin());
    palette.count = options.count.value_or(static_cast<int>(options.colours.size()));
    if (const auto error =
            environment.files->writeWhole(*widePath, palette::PaletteFileBytes(palette))) {
        report.say(FileProblem("write", path, error));
        return kExitBadInput;
    }
    return kExitOk;
}

// --palette: a shipped palette by name, or a palette file by its path, read
// as a freshly started program opens it; or the problem, already reported.
std::optional<palette::Palette> LoadPalette(const std::string& nameOrPath,
                                            const CommandEnvironment& environment,
                                            Reporter& report) {
    std::string path = nameOrPath;
    std::optional<platform::FileError> error;
    auto widePath = DecodeUtf8(path);
    if (widePath && !widePath->empty()) {
        auto content = environment.files->readPrefix(*widePath, palette::kMaxReadBytes);
        // Kept: a file named without a folder is first looked for where the
        // user is, as it always was; only then among the shipped palettes.
        if (std::holds_alternative<platform::FileError>(content) && !IsPath(nameOrPath)) {
            if (const auto shipped =
                    FindPalette(nameOrPath, environment.paletteFolders, *environment.files)) {
                path = *shipped;
                widePath = DecodeUtf8(path);
                content = environment.files->readPrefix(*widePath, palette::kMaxReadBytes);
            }
        }
        if (auto* bytes = std::get_if<std::string>(&content)) {
            const palette::PaletteFileContents read = palette::ReadPaletteFile(*bytes);
            if (!read.anyValue) {
                report.say("warning: '" + path +
                           "' does not look like a palette file: no colour or count could be "
                           "read from it");
            }
            return read.palette;
        }
        error = std::get<platform::FileError>(std::move(content));
    }
    std::string problem = FileProblem("read", path, error);
    if (!IsPath(nameOrPath) && error && error->reason == std::errc::no_such_file_or_directory) {
        problem += " (no such file, and no palette of that name: see --list-palettes)";
    }
    report.say(problem);
    return std::nullopt;
}

Format ChooseFormat(FormatChoice choice, const CommandEnvironment& environment) {
    switch (choice) {
        case FormatChoice::kMarkup:
            return Format::kMarkup;
        case FormatChoice::kAnsi24:
            return Format::kAnsi24;
        case FormatChoice::kAnsi256:
            return Format::kAnsi256;
        case FormatChoice::kHtml:
            return Format::kHtml;
        case FormatChoice::kAnsi:
            break;
    }
    const std::string& term = environment.colorTerm;
    return term == "truecolor" || term == "24bit" ? Format::kAnsi24 : Format::kAnsi256;
}

// Fades the input (TEXT, or every line of standard input) into out.
int Fade(const Options& options, std::span<const fade::ColorRef> colours,
         const CommandEnvironment& environment, ByteInput& in, ByteOutput& out, Reporter& report) {
    OutputBuffer buffer(out);
    const auto writer = MakeFormatWriter(ChooseFormat(options.format, environment), buffer,
                                         options.background.value_or(0xFFFFFF));
    int status = kExitOk;
    // Problems are reported after the lines before them are out.
    const auto problem = [&](std::string_view message) {
        buffer.flush();
        report.say(message);
        status = kExitBadInput;
    };
    // A line of valid UTF-8 and its number of characters: the engine gives
    // the colours, the writer copies the characters.
    const auto fadeLine = [&](std::string_view utf8, std::size_t characters) {
        writer->setLine(utf8);
        FadeInSpace(options.space, colours, characters, *writer);
        writer->endLine();
    };

    writer->start();
    if (options.textGiven) {
        std::string joined;
        for (std::size_t k = 0; k < options.words.size(); ++k) {
            if (k > 0) joined += ' ';
            joined += options.words[k];
        }
        Utf8Error error;
        if (const auto characters = CountUtf8(joined, &error)) {
            fadeLine(joined, *characters);
        } else {
            problem("TEXT is not valid UTF-8 (byte " + std::to_string(error.offset + 1) + ")");
        }
    } else {
        const platform::stdlib::CodePage1252 cp1252;
        std::string converted;  // a cp1252 line in UTF-8
        LineReader reader(
            in, options.maxLine, [&] { buffer.flush(); },
            options.encoding == Encoding::kUtf8 ? InputStart::kUtf8 : InputStart::kSingleBytes);
        for (std::size_t number = 1; !buffer.failed(); ++number) {
            const LineReader::Status got = reader.next();
            if (got == LineReader::Status::kEnd) break;
            if (got == LineReader::Status::kError) {
                problem("cannot read the input: " + reader.error().message());
                break;
            }
            const std::string where = "line " + std::to_string(number);
            if (got == LineReader::Status::kTooLong) {
                problem(where + ": longer than " + std::to_string(options.maxLine) +
                        " bytes (--max-line); skipped");
                continue;
            }
            std::string_view bytes = reader.line();
            if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
            if (options.encoding == Encoding::kCp1252 && !in.isText()) {
                converted = EncodeUtf8(cp1252.toUnicode(bytes));
                bytes = converted;
            }
            Utf8Error error;
            const auto characters = CountUtf8(bytes, &error);
            if (!characters) {
                problem(where + ": invalid UTF-8 at byte " + std::to_string(error.offset + 1) +
                        "; skipped");
                continue;
            }
            fadeLine(bytes, *characters);
        }
    }
    writer->finish();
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
        case Options::Action::kListPalettes: {
            std::string names;
            for (const std::string& name :
                 ListPalettes(environment.paletteFolders, *environment.files)) {
                names += name + "\n";
            }
            return Print(names, out, report);
        }
        case Options::Action::kSave:
            return SavePalette(options, environment, report);
        case Options::Action::kFade:
            break;
    }
    std::vector<fade::ColorRef> colours = options.colours;
    std::size_t count = colours.size();
    if (options.palette) {
        const auto loaded = LoadPalette(*options.palette, environment, report);
        if (!loaded) return kExitBadInput;
        colours.assign(loaded->colours.begin(), loaded->colours.end());
        count = static_cast<std::size_t>(loaded->count);
    }
    if (options.count) count = static_cast<std::size_t>(*options.count);
    return Fade(options, std::span<const fade::ColorRef>(colours.data(), count), environment, in,
                out, report);
}

}  // namespace tintwell::tools
