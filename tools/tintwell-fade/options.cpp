// The command's options: one table of the options, one pass over the arguments, then the checks.
#include "tools/tintwell-fade/options.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "tools/tintwell-fade/colours.h"

namespace tintwell::tools {

namespace {

// The help, before the formats (written from their table) and after them.
constexpr std::string_view kUsageBeforeFormats =
    "usage: tintwell-fade --colors LIST [--count N] [--format F] [TEXT...]\n"
    "       tintwell-fade --palette NAME|FILE [--count N] [--format F] [TEXT...]\n"
    "       tintwell-fade --colors LIST [--count N] --save FILE\n"
    "       tintwell-fade --list-palettes | --help | --version\n"
    "\n"
    "Fades text through 2 to 8 colours as Tintwell does for the chat client: every\n"
    "character gets its own <Font Color=#RRGGBB> tag.\n"
    "\n"
    "  --colors LIST      2 to 8 comma-separated colours: #RRGGBB or RRGGBB (red\n"
    "                     first), #RGB, or CSS names such as red or rebeccapurple\n"
    "                     (also --colours)\n"
    "  --palette NAME     the colours of a palette shipped with Tintwell (see\n"
    "                     --list-palettes), or of a Tintwell palette file (.fad) given\n"
    "                     by its path; the palette's colour count is the default count\n"
    "  --count N          use the first N colours (2..8); default: all colours given\n";

constexpr std::string_view kUsageAfterFormats =
    "  --template T       any other dialect: T written for every character, with\n"
    "                     {hex} (RRGGBB), {r}, {g}, {b} (0..255), {char} (the\n"
    "                     character as it is), {{ and }} for braces; e.g.\n"
    "                     '&#x{hex}{char}' gives &#xFF0000a\n"
    "  --whole            one fade over all of the input instead of one per line,\n"
    "                     each line written as a line again; reads the whole input\n"
    "                     first, at most --max-line bytes of it\n"
    "  --space S          the colours between two palette colours: rgb (default, as\n"
    "                     Tintwell sends them), oklab (perceptual: even lightness, no\n"
    "                     grey between opposite colours) or hsv (round the hue circle)\n"
    "  --background C     the html page's background colour (default white)\n"
    "  --encoding E       the input's encoding: utf-8 (default) or cp1252, the chat\n"
    "                     client's own code page (old chat logs). With utf-8, input\n"
    "                     that starts with a UTF-16 byte-order mark is read as UTF-16\n"
    "  --max-line BYTES   skip (and report) input lines longer than this (with\n"
    "                     --whole: refuse a longer input); default 16777216 (16 MiB)\n"
    "  --save FILE        write a palette file that Tintwell opens and do nothing else:\n"
    "                     the colours from the first swatch on (the rest black) and\n"
    "                     the count (--count, or the number of colours)\n"
    "  --list-palettes    name the palettes shipped with Tintwell; on a terminal each\n"
    "                     beside its colours (24-bit or 256 as --format ansi chooses)\n"
    "  -h, --help         show this help\n"
    "  -V, --version      show the version\n"
    "\n"
    "With TEXT the words, joined by single spaces, are one line. Without TEXT every\n"
    "line of standard input is faded on its own and written as soon as it is read.\n"
    "\n"
    "Examples:\n"
    "  tintwell-fade --colors '#FF0000,#0000FF' hello world\n"
    "  tintwell-fade --colors red,gold,green,blue --format ansi 'rainbow line'\n"
    "  tintwell-fade --palette rainbow --format ansi < chat.txt\n"
    "  tintwell-fade --colors red,blue --space oklab --format ansi 'no grey middle'\n"
    "  tintwell-fade --palette ocean --format mirc 'hello #channel'\n"
    "  tintwell-fade --colors gold,purple --template '<c:#{hex}>{char}' hi\n"
    "  tintwell-fade --palette sunset --whole < poem.txt\n"
    "  tintwell-fade --colors 000000,FFFFFF,000000 --count 2 < chat.txt > faded.txt\n"
    "  tintwell-fade --colors FF0000,FFFF00,00FF00 --save fades/mine.fad\n"
    "  tintwell-fade --palette fades/mine.fad 'my palette'\n"
    "\n"
    "Exit status: 0 done, 1 bad input (each line that could not be read or was too\n"
    "long is named and skipped; with --whole it is named and nothing is faded), a\n"
    "palette file that cannot be read or written, or output that cannot be written;\n"
    "2 usage error.\n";

// The formats' part of the help, from their table: each name, what it is for and what it writes
// for an 'a' in red (ESC for the escape byte, ^ and a letter for another control byte), then its
// notes.
std::string FormatsHelp() {
    constexpr std::size_t kNameWidth = 13, kPurposeWidth = 26;
    std::string text = "  --format F         how each character is written, here an 'a' in red:\n";
    const auto pad = [](std::string_view s, std::size_t width) {
        return std::string(s) + std::string(width > s.size() ? width - s.size() : 1, ' ');
    };
    for (const FormatRow& row : FormatTable()) {
        text += "    " + pad(row.name, kNameWidth) + pad(row.purpose, kPurposeWidth);
        for (const char c : row.example) {
            if (c == '\x1b') {
                text += "ESC";
            } else if (static_cast<unsigned char>(c) < 0x20) {
                text += {'^', static_cast<char>(c + '@')};
            } else {
                text += c;
            }
        }
        text += '\n';
        if (!row.notes.empty())
            text += std::string(4 + kNameWidth, ' ') + std::string(row.notes) + '\n';
    }
    return text;
}

enum class Id {
    kColors,
    kPalette,
    kSave,
    kCount,
    kFormat,
    kBackground,
    kEncoding,
    kSpace,
    kMaxLine,
    kTemplate,
    kWhole,
    kListPalettes,
    kHelp,
    kVersion,
};

struct OptionRow {
    Id id;
    std::string_view name;   // "--colors"
    std::string_view alias;  // another long name, or empty
    char shortName;          // 'h' for "-h", or 0
    bool takesValue;
};

constexpr OptionRow kOptionTable[] = {
    {Id::kColors, "--colors", "--colours", 0, true},
    {Id::kPalette, "--palette", "", 0, true},
    {Id::kSave, "--save", "", 0, true},
    {Id::kCount, "--count", "", 0, true},
    {Id::kFormat, "--format", "", 0, true},
    {Id::kBackground, "--background", "", 0, true},
    {Id::kEncoding, "--encoding", "", 0, true},
    {Id::kSpace, "--space", "", 0, true},
    {Id::kMaxLine, "--max-line", "", 0, true},
    {Id::kTemplate, "--template", "", 0, true},
    {Id::kWhole, "--whole", "", 0, false},
    {Id::kListPalettes, "--list-palettes", "", 0, false},
    {Id::kHelp, "--help", "", 'h', false},
    {Id::kVersion, "--version", "", 'V', false},
};

constexpr SpaceName kSpaces[] = {
    {"rgb", ColourSpace::kRgb}, {"oklab", ColourSpace::kOklab}, {"hsv", ColourSpace::kHsv}};

const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& row : kOptionTable) {
        if (name == row.name || (!row.alias.empty() && name == row.alias)) return &row;
        if (row.shortName != 0 && name.size() == 2 && name[0] == '-' && name[1] == row.shortName)
            return &row;
    }
    return nullptr;
}

UsageError UnknownOption(std::string_view name) {
    std::vector<std::string_view> names;
    for (const OptionRow& row : kOptionTable) {
        names.push_back(row.name);
        if (!row.alias.empty()) names.push_back(row.alias);
    }
    std::string message = "unknown option '" + std::string(name) + "'";
    if (const auto closest = ClosestName(name, names)) {
        message += " (did you mean '" + std::string(*closest) + "'?)";
    }
    return UsageError{message};
}

std::optional<long long> WholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Takes the value of one option into options; a problem with it as an error.
std::optional<UsageError> Apply(Id id, std::string_view value, Options& options,
                                bool& coloursGiven) {
    switch (id) {
        case Id::kColors: {
            auto parsed = ParseColourList(value);
            if (auto* problem = std::get_if<ColourProblem>(&parsed)) {
                return UsageError{problem->message};
            }
            options.colours = std::get<std::vector<fade::ColorRef>>(parsed);
            coloursGiven = true;
            return std::nullopt;
        }
        case Id::kPalette:
            options.palette = std::string(value);
            return std::nullopt;
        case Id::kSave:
            options.savePath = std::string(value);
            return std::nullopt;
        case Id::kCount: {
            const auto count = WholeNumber(value);
            if (!count || *count < fade::kMinColours || *count > fade::kMaxColours) {
                return UsageError{"--count must be a whole number from 2 to 8, got '" +
                                  std::string(value) + "'"};
            }
            options.count = static_cast<int>(*count);
            return std::nullopt;
        }
        case Id::kFormat: {
            if (const FormatRow* row = FindFormat(value)) {
                options.format = row;
                options.formatGiven = true;
                return std::nullopt;
            }
            const std::span<const FormatRow> formats = FormatTable();
            std::string message = "unknown format '" + std::string(value) + "' (";
            for (std::size_t k = 0; k < formats.size(); ++k) {
                if (k > 0) message += k + 1 < formats.size() ? ", " : " or ";
                message += formats[k].name;
            }
            return UsageError{message + ")"};
        }
        case Id::kBackground: {
            auto parsed = ParseColour(value);
            if (auto* problem = std::get_if<ColourProblem>(&parsed)) {
                return UsageError{"--background: " + problem->message};
            }
            options.background = std::get<fade::ColorRef>(parsed);
            return std::nullopt;
        }
        case Id::kEncoding:
            if (value == "utf-8" || value == "utf8" || value == "UTF-8") {
                options.encoding = Encoding::kUtf8;
            } else if (value == "cp1252" || value == "windows-1252") {
                options.encoding = Encoding::kCp1252;
            } else {
                return UsageError{"unknown encoding '" + std::string(value) +
                                  "' (utf-8 or cp1252)"};
            }
            return std::nullopt;
        case Id::kSpace: {
            for (const auto& [spaceName, space] : kSpaces) {
                if (value == spaceName) {
                    options.space = space;
                    return std::nullopt;
                }
            }
            return UsageError{"unknown colour space '" + std::string(value) +
                              "' (rgb, oklab or hsv)"};
        }
        case Id::kMaxLine: {
            const auto bytes = WholeNumber(value);
            if (!bytes || *bytes < 1) {
                return UsageError{"--max-line must be a whole number of bytes from 1, got '" +
                                  std::string(value) + "'"};
            }
            options.maxLine = static_cast<std::size_t>(*bytes);
            return std::nullopt;
        }
        case Id::kTemplate: {
            auto parsed = ParseTemplate(value);
            if (auto* problem = std::get_if<TemplateError>(&parsed)) {
                return UsageError{problem->message};
            }
            options.characterTemplate = std::get<Template>(std::move(parsed));
            return std::nullopt;
        }
        case Id::kWhole:
            options.whole = true;
            break;
        case Id::kListPalettes:
            if (options.action == Options::Action::kFade) {
                options.action = Options::Action::kListPalettes;
            }
            break;
        case Id::kHelp:
            options.action = Options::Action::kHelp;
            break;
        case Id::kVersion:  // --help wins over --version, which wins over --list-palettes
            if (options.action != Options::Action::kHelp) {
                options.action = Options::Action::kVersion;
            }
            break;
    }
    return std::nullopt;
}

// The combinations the options cannot make.
std::optional<UsageError> Check(const Options& options, bool coloursGiven) {
    if (coloursGiven && options.palette) {
        return UsageError{"--colors and --palette cannot be used together"};
    }
    if (options.savePath) {
        if (options.palette) return UsageError{"--save takes --colors, not --palette"};
        if (options.textGiven) return UsageError{"--save takes no TEXT"};
        if (options.formatGiven) return UsageError{"--save takes no --format"};
        if (options.characterTemplate) return UsageError{"--save takes no --template"};
    }
    if (!coloursGiven && !options.palette) {
        return UsageError{"--colors is required (or --palette)"};
    }
    if (coloursGiven && options.count &&
        static_cast<std::size_t>(*options.count) > options.colours.size()) {
        return UsageError{"--count " + std::to_string(*options.count) + " is more than the " +
                          std::to_string(options.colours.size()) + " colours given"};
    }
    if (options.characterTemplate && options.formatGiven) {
        return UsageError{"--template and --format cannot be used together"};
    }
    if (options.background && !options.format->page) {
        return UsageError{"--background is for --format html"};
    }
    return std::nullopt;
}

}  // namespace

std::string UsageText(Shell shell) {
    std::string text =
        std::string(kUsageBeforeFormats) + FormatsHelp() + std::string(kUsageAfterFormats);
    if (shell != Shell::kWindows) return text;
    // cmd.exe groups only double quotes, so the lines a user may copy take them:
    // the examples (they start with the command's name) and an argument shown on
    // a line of its own (it starts with a quote).
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        const std::size_t first = line.find_first_not_of(' ');
        const bool copyable =
            line.starts_with("  tintwell-fade ") || (first != line.npos && line[first] == '\'');
        if (copyable) {
            std::replace(text.begin() + static_cast<std::ptrdiff_t>(at),
                         text.begin() + static_cast<std::ptrdiff_t>(end), '\'', '"');
        }
        at = end + 1;
    }
    return text;
}

std::span<const SpaceName> SpaceNames() { return kSpaces; }

std::vector<OptionName> OptionNames() {
    std::vector<OptionName> names;
    for (const OptionRow& row : kOptionTable) names.push_back({row.name, row.takesValue});
    return names;
}

std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args,
                                                 Shell shell) {
    Options options;
    bool coloursGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (shell == Shell::kWindows && !optionsEnded && arg == "/?") {
            Apply(Id::kHelp, {}, options, coloursGiven);
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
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
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionRow* row = FindOption(name);
        if (row == nullptr) return UnknownOption(name);
        std::string_view value;
        if (row->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return UsageError{std::string(row->name) + " needs a value"};
            }
        } else if (inlineValue) {
            return UsageError{std::string(row->name) + " takes no value"};
        }
        if (auto error = Apply(row->id, value, options, coloursGiven)) return *error;
    }
    if (options.action != Options::Action::kFade) return options;
    if (options.savePath) options.action = Options::Action::kSave;
    if (auto error = Check(options, coloursGiven)) return *error;
    return options;
}

}  // namespace tintwell::tools
