// The tintwell-fade command: fades text from the command line or standard input.
#include "tools/tintwell-fade/fade_command.h"

#include <array>
#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "form/form1.h"
#include "fade/fade.h"
#include "palette/palette_editor.h"
#include "palette/palette_files.h"
#include "platform/colour_chooser.h"
#include "platform/file_dialog.h"
#include "platform/settings_store.h"
#include "platform/std/file_store.h"
#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

using fade::ColorRef;

constexpr std::string_view kProgram = "tintwell-fade";

constexpr std::string_view kUsage =
    "usage: tintwell-fade --colors LIST [--count N] [--format markup|ansi|html] [TEXT...]\n"
    "       tintwell-fade --palette FILE [--count N] [--format markup|ansi|html] [TEXT...]\n"
    "       tintwell-fade --colors LIST [--count N] --save FILE\n"
    "\n"
    "Fades text through 2 to 8 colours as Tintwell does for the chat client: every\n"
    "character gets its own <Font Color=#RRGGBB> tag.\n"
    "\n"
    "  --colors LIST   2 to 8 comma-separated colours, #RRGGBB or RRGGBB (red first)\n"
    "  --palette FILE  use the colours of a Tintwell palette file (.fad) instead;\n"
    "                  its colour count is the default count\n"
    "  --count N       use the first N colours (2..8); default: all colours given\n"
    "  --format F      markup (default): the exact markup the chat client receives\n"
    "                  ansi: the text in its colours, for a terminal preview\n"
    "                  html: one standalone page showing every line in its colours\n"
    "  --save FILE     write a palette file that Tintwell opens and do nothing else:\n"
    "                  the colours from the first swatch on (the rest black) and\n"
    "                  the count (--count, or the number of colours)\n"
    "  --help          show this help\n"
    "\n"
    "With TEXT the words, joined by single spaces, are one line. Without TEXT every\n"
    "line of standard input (UTF-8) is faded on its own and written as it is read.\n"
    "\n"
    "Examples:\n"
    "  tintwell-fade --colors '#FF0000,#0000FF' hello world\n"
    "  tintwell-fade --colors FF0000,FFFF00,00FF00,0000FF --format ansi 'rainbow line'\n"
    "  tintwell-fade --colors 000000,FFFFFF,000000 --count 2 < chat.txt > faded.txt\n"
    "  tintwell-fade --colors FF0000,FFFF00,00FF00 --save fades/mine.fad\n"
    "  tintwell-fade --palette fades/mine.fad 'my palette'\n"
    "\n"
    "Exit status: 0 done, 1 bad input (the line is named) or a palette file that\n"
    "cannot be read or written, 2 usage error.\n";

enum class Format { kMarkup, kAnsi, kHtml };

struct Options {
    std::vector<ColorRef> colours;
    std::optional<int> count;
    Format format = Format::kMarkup;
    std::vector<std::string> words;
    bool textGiven = false;
    bool formatGiven = false;
    bool help = false;
    std::optional<std::string> palettePath;  // --palette: fade with this file's palette
    std::optional<std::string> savePath;     // --save: write this palette file instead
};

struct UsageError {
    std::string message;
};

std::optional<int> HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// "#RRGGBB" or "RRGGBB" as the engine's 0x00BBGGRR.
std::optional<ColorRef> ParseColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint32_t rgb = 0;
    for (char c : text) {
        const auto digit = HexValue(c);
        if (!digit) return std::nullopt;
        rgb = (rgb << 4) | static_cast<std::uint32_t>(*digit);
    }
    const std::uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    return red | (green << 8) | (blue << 16);
}

std::variant<std::vector<ColorRef>, UsageError> ParseColourList(std::string_view list) {
    std::vector<ColorRef> colours;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = Trim(list.substr(0, comma));
        const auto colour = ParseColour(item);
        if (!colour)
            return UsageError{"malformed colour '" + std::string(item) +
                              "' (expected #RRGGBB or RRGGBB)"};
        colours.push_back(*colour);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (colours.size() < 2 || colours.size() > 8) {
        return UsageError{"--colors takes 2 to 8 colours, got " + std::to_string(colours.size())};
    }
    return colours;
}

std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args) {
    Options options;
    bool colorsGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
                return UsageError{"unknown option '" + std::string(arg) + "'"};
            }
            options.words.emplace_back(arg);
            options.textGiven = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return std::string_view(args[++i]);
            return std::nullopt;
        };
        if (name == "--help") {
            options.help = true;
        } else if (name == "--palette" || name == "--save") {
            const auto v = value();
            if (!v) return UsageError{std::string(name) + " needs a value"};
            (name == "--palette" ? options.palettePath : options.savePath) = std::string(*v);
        } else if (name == "--colors" || name == "--format" || name == "--count") {
            const auto v = value();
            if (!v) return UsageError{std::string(name) + " needs a value"};
            if (name == "--colors") {
                auto parsed = ParseColourList(*v);
                if (auto* e = std::get_if<UsageError>(&parsed)) return *e;
                options.colours = std::get<std::vector<ColorRef>>(parsed);
                colorsGiven = true;
            } else if (name == "--format") {
                options.formatGiven = true;
                if (*v == "markup")
                    options.format = Format::kMarkup;
                else if (*v == "ansi")
                    options.format = Format::kAnsi;
                else if (*v == "html")
                    options.format = Format::kHtml;
                else
                    return UsageError{"unknown format '" + std::string(*v) +
                                      "' (markup, ansi or html)"};
            } else {
                int count = 0;
                const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), count);
                if (ec != std::errc() || end != v->data() + v->size() || count < 2 || count > 8) {
                    return UsageError{"--count must be a whole number from 2 to 8, got '" +
                                      std::string(*v) + "'"};
                }
                options.count = count;
            }
        } else {
            return UsageError{"unknown option '" + std::string(name) + "'"};
        }
    }
    if (options.help) return options;
    if (colorsGiven && options.palettePath) {
        return UsageError{"--colors and --palette cannot be used together"};
    }
    if (options.savePath) {
        if (options.palettePath) return UsageError{"--save takes --colors, not --palette"};
        if (options.textGiven) return UsageError{"--save takes no TEXT"};
        if (options.formatGiven) return UsageError{"--save takes no --format"};
    }
    if (!colorsGiven && !options.palettePath) return UsageError{"--colors is required"};
    if (colorsGiven && options.count &&
        static_cast<std::size_t>(*options.count) > options.colours.size()) {
        return UsageError{"--count " + std::to_string(*options.count) + " is more than the " +
                          std::to_string(options.colours.size()) + " colours given"};
    }
    return options;
}

// Calls visit(red, green, blue, character) for every piece of faded markup.
template <typename Visit>
void ForEachPiece(std::u16string_view markup, Visit visit) {
    std::size_t pos = 0;
    while (pos + fade::kTagLength <= markup.size()) {
        int rgb[3] = {};
        for (int k = 0; k < 3; ++k) {
            const auto hi = HexValue(static_cast<char>(markup[pos + 13 + 2 * k]));
            const auto lo = HexValue(static_cast<char>(markup[pos + 14 + 2 * k]));
            rgb[k] = hi.value_or(0) * 16 + lo.value_or(0);
        }
        pos += fade::kTagLength;
        std::size_t units = 1;
        if (markup[pos] >= 0xD800 && markup[pos] <= 0xDBFF && pos + 1 < markup.size() &&
            markup[pos + 1] >= 0xDC00 && markup[pos + 1] <= 0xDFFF) {
            units = 2;
        }
        visit(rgb[0], rgb[1], rgb[2], markup.substr(pos, units));
        pos += units;
    }
}

std::string HtmlEscape(std::u16string_view character) {
    if (character.size() == 1) {
        switch (character[0]) {
            case u'<':
                return "&lt;";
            case u'>':
                return "&gt;";
            case u'&':
                return "&amp;";
            case u'"':
                return "&quot;";
            case u'\'':
                return "&#39;";
            default:
                break;
        }
    }
    return EncodeUtf8(character);
}

void WriteLine(std::ostream& out, Format format, std::u16string_view markup) {
    switch (format) {
        case Format::kMarkup:
            out << EncodeUtf8(markup) << '\n';
            break;
        case Format::kAnsi:
            ForEachPiece(markup, [&out](int r, int g, int b, std::u16string_view c) {
                out << "\x1b[38;2;" << r << ';' << g << ';' << b << 'm' << EncodeUtf8(c);
            });
            out << "\x1b[0m\n";
            break;
        case Format::kHtml:
            out << "<div class=\"line\">";
            ForEachPiece(markup, [&out](int r, int g, int b, std::u16string_view c) {
                const std::string colour =
                    fade::HtmlColourText(static_cast<std::int16_t>(r), static_cast<std::int16_t>(g),
                                         static_cast<std::int16_t>(b));
                out << "<span style=\"color:#" << colour << "\">" << HtmlEscape(c) << "</span>";
            });
            out << "</div>\n";
            break;
    }
}

constexpr std::string_view kHtmlHead =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>Tintwell fade</title>\n<style>\n"
    "body { background: #ffffff; font: 10pt Arial, sans-serif; }\n"
    ".line { white-space: pre-wrap; min-height: 1.2em; }\n"
    "</style>\n</head>\n<body>\n";
constexpr std::string_view kHtmlFoot = "</body>\n</html>\n";

// The program's palette with the services the command gives it: no settings
// are kept, the colour chooser is never shown, and the file dialog names the
// file given on the command line.
class CommandPalette {
public:
    explicit CommandPalette(std::u16string path) : dialog_(std::move(path)) {}

    palette::PaletteEditor& editor() { return editor_; }
    palette::PaletteFiles& files() { return files_; }

    // The colours of co1..co8.
    std::array<ColorRef, 8> colours() const {
        std::array<ColorRef, 8> colours{};
        for (int k = 1; k <= 8; ++k)
            colours[static_cast<std::size_t>(k - 1)] = editor_.swatchColour(k);
        return colours;
    }

private:
    class NoSettings : public platform::SettingsStore {
    public:
        std::u16string getSetting(std::u16string_view, std::u16string_view,
                                  std::u16string_view) override {
            return {};
        }
        bool saveSetting(std::u16string_view, std::u16string_view, std::u16string_view,
                         std::u16string_view) override {
            return true;
        }
    };
    class NoChooser : public platform::ColourChooser {
    public:
        platform::ColorRef chooseColour(platform::ColorRef initial) override { return initial; }
    };
    class NamedFile : public platform::FileDialog {
    public:
        explicit NamedFile(std::u16string path) : path_(std::move(path)) {}
        std::u16string showOpen(std::u16string_view, std::u16string_view) override { return path_; }
        std::u16string showSave(std::u16string_view, std::u16string_view) override { return path_; }

    private:
        std::u16string path_;
    };

    form::Form1 form_;
    NoSettings settings_;
    NoChooser chooser_;
    NamedFile dialog_;
    platform::stdlib::StdFileStore store_;
    palette::PaletteEditor editor_{form_, settings_, chooser_};
    palette::PaletteFiles files_{editor_, dialog_, store_, u""};
};

// "cannot read 'FILE': reason" for a failed palette file.
std::string FileProblem(std::string_view verb, const std::string& path,
                        const std::optional<platform::FileError>& error) {
    std::string text = "cannot " + std::string(verb) + " '" + path + "'";
    if (error && error->reason) text += ": " + error->reason.message();
    return text;
}

// --save: the colours from co1 on, the rest black, and the count, as a palette file.
int SavePalette(const Options& options, std::ostream& err) {
    const std::string& path = *options.savePath;
    const auto widePath = DecodeUtf8(path);
    if (!widePath || widePath->empty()) {
        err << kProgram << ": " << FileProblem("write", path, std::nullopt) << "\n";
        return kExitBadInput;
    }
    CommandPalette program(*widePath);
    for (std::size_t k = 0; k < options.colours.size(); ++k) {
        program.editor().setSwatchColour(static_cast<int>(k + 1), options.colours[k]);
    }
    program.editor().setColourCount(
        options.count.value_or(static_cast<int>(options.colours.size())));
    if (const auto error = program.files().Label8_Click()) {
        err << kProgram << ": " << FileProblem("write", path, error) << "\n";
        return kExitBadInput;
    }
    return kExitOk;
}

// --palette: the colours and the count of a palette file, opened as a freshly
// started program opens it; or the problem, already reported on err.
std::optional<std::pair<std::array<ColorRef, 8>, int>> LoadPalette(const std::string& path,
                                                                   std::ostream& err) {
    const auto widePath = DecodeUtf8(path);
    if (!widePath || widePath->empty()) {
        err << kProgram << ": " << FileProblem("read", path, std::nullopt) << "\n";
        return std::nullopt;
    }
    CommandPalette program(*widePath);
    if (const auto error = program.files().Label9_Click()) {
        err << kProgram << ": " << FileProblem("read", path, error) << "\n";
        return std::nullopt;
    }
    return std::pair{program.colours(), program.editor().colourCount()};
}

}  // namespace

int RunFadeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    auto parsed = ParseArguments(args);
    if (auto* e = std::get_if<UsageError>(&parsed)) {
        err << kProgram << ": " << e->message << " (see --help)\n";
        return kExitUsage;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        out << kUsage;
        return kExitOk;
    }
    if (options.savePath) return SavePalette(options, err);
    std::vector<ColorRef> paletteColours = options.colours;
    std::size_t count = options.colours.size();
    if (options.palettePath) {
        const auto loaded = LoadPalette(*options.palettePath, err);
        if (!loaded) return kExitBadInput;
        paletteColours.assign(loaded->first.begin(), loaded->first.end());
        count = static_cast<std::size_t>(loaded->second);
    }
    if (options.count) count = static_cast<std::size_t>(*options.count);
    const std::span<const ColorRef> colours(paletteColours.data(), count);

    if (options.format == Format::kHtml) out << kHtmlHead;
    int status = kExitOk;
    if (options.textGiven) {
        std::string joined;
        for (std::size_t k = 0; k < options.words.size(); ++k) {
            if (k > 0) joined += ' ';
            joined += options.words[k];
        }
        Utf8Error error;
        const auto line = DecodeUtf8(joined, &error);
        if (!line) {
            err << kProgram << ": TEXT is not valid UTF-8 (byte " << error.offset + 1 << ")\n";
            status = kExitBadInput;
        } else {
            WriteLine(out, options.format, fade::FadeLine(colours, *line));
        }
    } else {
        std::string bytes;
        for (std::size_t number = 1; std::getline(in, bytes); ++number) {
            if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
            Utf8Error error;
            const auto line = DecodeUtf8(bytes, &error);
            if (!line) {
                err << kProgram << ": line " << number << ": invalid UTF-8 at byte "
                    << error.offset + 1 << "\n";
                status = kExitBadInput;
                break;
            }
            WriteLine(out, options.format, fade::FadeLine(colours, *line));
            out.flush();
        }
    }
    if (options.format == Format::kHtml) out << kHtmlFoot;
    out.flush();
    return status;
}

}  // namespace tintwell::tools
