// The page's engine: the tintwell-fade command run in memory, exported to the page's script.
//
// The page hands the command its arguments and standard input, and gets back
// what the command writes to standard output and standard error and its exit
// status: every fade, format and palette file goes through RunFadeCommand, so
// the page writes exactly what the command writes. Palette files live in a
// store in memory that holds the palettes shipped with Tintwell (built in) in
// the folder "fades" and the files the page opens or saves.
//
// Exports (C names, for the script):
//   tintwell_alloc(size), tintwell_free(p)  memory the script fills or reads
//   tintwell_run(args, argsSize, input, inputSize)  runs the command; args are
//       UTF-8 strings each ended by a NUL; gives the exit status
//   tintwell_put_file(name, nameSize, bytes, size)  a file for --palette
//   tintwell_take_file(name, nameSize)  moves a file (--save's) into the output
//   tintwell_catalogue()  what the command offers, as JSON, into the output
//   tintwell_palette(bytes, size)  a palette file's colours and count, as
//       JSON, into the output
//   tintwell_preview(format, size, limit)  the html page in the output made
//       the preview: its body up to limit characters, in the colours the
//       format's reader shows; gives the page's number of characters
//   tintwell_output(), tintwell_output_size(), tintwell_errors(),
//       tintwell_errors_size()  the last call's standard output and error
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "palette/palette_format.h"
#include "platform/file_store.h"
#include "platform/std/utf8.h"
#include "tintwell/version.h"
#include "tools/tintwell-fade/fade_command.h"
#include "tools/tintwell-fade/formats/colour_tables.h"
#include "tools/tintwell-fade/formats/formats.h"
#include "tools/tintwell-fade/options.h"
#include "tools/tintwell-fade/palettes.h"
#include "web/shipped_palettes.h"

// A function the script calls, exported from the module by its name.
#define TINTWELL_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace tintwell::web {
namespace {

constexpr std::string_view kShippedFolder = "fades";

// Files by their path, in memory: the shipped palettes and the page's own.
class MemoryFileStore final : public platform::FileStore {
public:
    std::variant<std::string, platform::FileError> readPrefix(std::u16string_view path,
                                                              std::size_t maxBytes) override {
        const auto found = files_.find(std::u16string(path));
        if (found == files_.end()) {
            return platform::FileError{platform::FileErrorKind::kOpen, std::u16string(path),
                                       std::make_error_code(std::errc::no_such_file_or_directory)};
        }
        return found->second.substr(0, maxBytes);
    }
    std::optional<platform::FileError> writeWhole(std::u16string_view path,
                                                  std::string_view bytes) override {
        files_[std::u16string(path)] = std::string(bytes);
        return std::nullopt;
    }
    std::vector<std::u16string> listFiles(std::u16string_view folder) override {
        std::vector<std::u16string> names;
        const std::u16string prefix = std::u16string(folder) + u'/';
        for (const auto& [path, bytes] : files_) {
            if (!path.starts_with(prefix)) continue;
            const std::u16string_view name = std::u16string_view(path).substr(prefix.size());
            if (!name.empty() && name.find(u'/') == name.npos) names.emplace_back(name);
        }
        return names;
    }
    // The file's bytes, taken out of the store; no value when there is none.
    std::optional<std::string> take(const std::u16string& path) {
        const auto found = files_.find(path);
        if (found == files_.end()) return std::nullopt;
        std::string bytes = std::move(found->second);
        files_.erase(found);
        return bytes;
    }

private:
    std::map<std::u16string, std::string> files_;
};

class MemoryInput final : public tools::ByteInput {
public:
    explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code&) override {
        const std::size_t n = std::min(size, bytes_.size());
        std::copy_n(bytes_.data(), n, buffer);
        bytes_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
};

class MemoryOutput final : public tools::ByteOutput {
public:
    explicit MemoryOutput(std::string& bytes) : bytes_(bytes) {}
    bool write(std::string_view bytes, std::error_code&) override {
        bytes_.append(bytes);
        return true;
    }

private:
    std::string& bytes_;
};

// The engine's state between calls: one page, one thread.
struct Engine {
    MemoryFileStore files;
    tools::CommandEnvironment environment;
    std::string output, errors;

    Engine() {
        for (const ShippedPalette& palette : kShippedPalettes) {
            const std::string path =
                std::string(kShippedFolder) + "/" + std::string(palette.name) + ".fad";
            files.writeWhole(*platform::stdlib::decodeUtf8(path), palette.bytes);
        }
        // No COLORTERM: "ansi" is the 256 colours, as the command chooses
        // where nothing says the terminal has more.
        environment.paletteFolders = {std::string(kShippedFolder)};
        environment.files = &files;
    }
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

// --- The catalogue ---------------------------------------------------------------

void AppendJsonString(std::string& json, std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    json += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (byte < 0x20) {
            json += "\\u00";
            json += kDigits[byte >> 4];
            json += kDigits[byte & 0xF];
        } else {
            json += c;
        }
    }
    json += '"';
}

std::string HexColour(fade::ColorRef colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const int shift : {0, 8, 16}) {  // red, green, blue
        text += kDigits[colour >> (shift + 4) & 0xF];
        text += kDigits[colour >> shift & 0xF];
    }
    return text;
}

// "colours":[eight "#RRGGBB"],"count":N
void AppendPalette(std::string& json, const palette::Palette& palette) {
    json += "\"colours\":[";
    for (std::size_t k = 0; k < palette.colours.size(); ++k) {
        if (k > 0) json += ',';
        AppendJsonString(json, HexColour(palette.colours[k]));
    }
    json += "],\"count\":" + std::to_string(palette.count);
}

// The help's words for an option: the text beside "  --name" up to the next
// option, its lines joined; empty when the help has none.
std::string OptionHelp(std::string_view name) {
    const std::string text = tools::UsageText(tools::Shell::kPosix);
    const std::string_view usage = text;
    std::size_t at = usage.find("\n  " + std::string(name) + " ");
    if (at == usage.npos) at = usage.find(", " + std::string(name) + " ");
    if (at == usage.npos) return {};
    // The words start after the first gap of two spaces (past a value's name: "--count N").
    at = usage.find("  ", at + 3 + name.size());
    if (at != usage.npos) at = usage.find_first_not_of(' ', at);
    std::string help;
    while (at != usage.npos && at < usage.size()) {
        const std::size_t end = std::min(usage.find('\n', at), usage.size());
        if (!help.empty()) help += ' ';
        help += usage.substr(at, end - at);
        // A continuation is indented past the options' names.
        const std::size_t next = usage.find_first_not_of(' ', end + 1);
        if (next == usage.npos || next - (end + 1) < 6 || usage[next] == '-') break;
        at = next;
    }
    return help;
}

// Whether the option asks for something other than a fade (--help, --save).
bool IsAction(const tools::OptionName& option) {
    std::vector<std::string> args = {"--colors", "#000000,#FFFFFF", std::string(option.name)};
    if (option.takesValue) args.emplace_back("x");
    const auto parsed = tools::ParseArguments(args);
    const auto* options = std::get_if<tools::Options>(&parsed);
    return options != nullptr && options->action != tools::Options::Action::kFade;
}

// What the command offers: its formats and colour spaces by the names its
// options take; its options (without "--"), whether each takes a value or
// asks for something other than a fade, and the help's words for it; the
// shipped palettes with their colours and count.
std::string Catalogue(Engine& engine) {
    std::string json = "{\"version\":";
    AppendJsonString(json, TINTWELL_VERSION_STRING);
    json += ",\"colours\":{\"min\":" + std::to_string(fade::kMinColours) +
            ",\"max\":" + std::to_string(fade::kMaxColours) + "}";
    json += ",\"templateBytes\":" + std::to_string(tools::kMaxTemplateBytes);
    json += ",\"formats\":[";
    bool first = true;
    for (const tools::FormatRow& format : tools::FormatTable()) {
        json += first ? "{\"name\":" : ",{\"name\":";
        AppendJsonString(json, format.name);
        json += ",\"purpose\":";
        AppendJsonString(json, format.purpose);
        if (!format.layout.empty()) {
            json += ",\"template\":";
            AppendJsonString(json, format.layout);
        }
        json += '}';
        first = false;
    }
    json += "],\"spaces\":[";
    first = true;
    for (const tools::SpaceName& space : tools::SpaceNames()) {
        if (!first) json += ',';
        AppendJsonString(json, space.name);
        first = false;
    }
    json += "],\"options\":[";
    first = true;
    for (const tools::OptionName& option : tools::OptionNames()) {
        json += first ? "{\"name\":" : ",{\"name\":";
        AppendJsonString(json, option.name.substr(2));
        json += option.takesValue ? ",\"value\":true" : ",\"value\":false";
        json += IsAction(option) ? ",\"action\":true" : ",\"action\":false";
        json += ",\"help\":";
        AppendJsonString(json, OptionHelp(option.name));
        json += '}';
        first = false;
    }
    json += "],\"palettes\":[";
    first = true;
    const std::vector<std::string> names =
        tools::ListPalettes(engine.environment.paletteFolders, engine.files);
    for (const std::string& name : names) {
        const auto path = tools::FindPalette(name, engine.environment.paletteFolders, engine.files);
        if (!path) continue;
        const auto bytes =
            engine.files.readPrefix(*platform::stdlib::decodeUtf8(*path), palette::kMaxReadBytes);
        if (!std::holds_alternative<std::string>(bytes)) continue;
        json += first ? "{\"name\":" : ",{\"name\":";
        AppendJsonString(json, name);
        json += ',';
        AppendPalette(json, palette::ReadPaletteFile(std::get<std::string>(bytes)).palette);
        json += '}';
        first = false;
    }
    json += "]}";
    return json;
}

// --- The preview -----------------------------------------------------------------

// The colour (0xRRGGBB) xterm shows for a colour index 16..255: its cube of
// the levels 0, 95, 135, 175, 215, 255 (16..231), then 24 greys 8, 18, ..,
// 238 (xterm's 256colres.pl).
std::uint32_t XtermColour(int index) {
    static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const std::uint32_t grey = 8 + 10 * static_cast<std::uint32_t>(index - 232);
        return grey << 16 | grey << 8 | grey;
    }
    const int cube = index - 16;
    return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

// The colour a format's reader shows for red, green, blue: the nearest of
// mIRC's 99 for mirc, of the xterm colours for ansi256 (and ansi, which the
// page resolves as the command does without COLORTERM), else the colour itself.
std::uint32_t ShownColour(std::string_view format, int red, int green, int blue) {
    if (format == "mirc") {
        return tools::kMircColours[static_cast<std::size_t>(tools::NearestMirc(red, green, blue))];
    }
    if (format == "ansi256" || format == "ansi") {
        return XtermColour(tools::NearestXterm256(red, green, blue));
    }
    return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

// What the page shows of an html page the command wrote: its body up to the
// character limit, every colour the one the format's reader shows. The body
// holds one <div class="line"> per line and one <span style="color:#RRGGBB">
// per character; the text cannot hold either, as its '<' and '"' are written
// &lt; and &quot;. Gives the number of characters of the whole page.
std::size_t Preview(std::string& page, std::string_view format, std::size_t limit) {
    constexpr std::string_view kBody = "<body>\n";
    constexpr std::string_view kBodyEnd = "</body>";
    constexpr std::string_view kSpan = "<span style=\"color:#";
    const std::size_t body = page.find(kBody);
    const std::size_t bodyEnd = page.rfind(kBodyEnd);
    if (body == page.npos || bodyEnd == page.npos || bodyEnd < body) {
        page.clear();
        return 0;
    }
    page.erase(bodyEnd);
    page.erase(0, body + kBody.size());
    std::size_t characters = 0;
    std::size_t cut = page.npos;  // where the first character not shown starts
    for (std::size_t at = page.find(kSpan); at != page.npos; at = page.find(kSpan, at + 1)) {
        if (characters++ == limit) cut = at;
        if (cut != page.npos) continue;
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        char* hex = page.data() + at + kSpan.size();
        int rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = value(hex[2 * k]) << 4 | value(hex[2 * k + 1]);
        const std::uint32_t shown = ShownColour(format, rgb[0], rgb[1], rgb[2]);
        for (int k = 0; k < 6; ++k) hex[k] = kDigits[shown >> (20 - 4 * k) & 0xF];
    }
    if (cut != page.npos) {
        constexpr std::string_view kLine = "<div class=\"line\">";
        page.erase(cut);
        if (page.ends_with(kLine)) {
            page.erase(page.size() - kLine.size());  // a line not begun
        } else {
            page += "</div>\n";  // the line cut open
        }
    }
    return characters;
}

std::u16string PathOf(const char* name, std::size_t size) {
    return platform::stdlib::decodeUtf8(std::string_view(name, size)).value_or(u"");
}

}  // namespace
}  // namespace tintwell::web

using tintwell::web::TheEngine;

TINTWELL_EXPORT(tintwell_alloc) void* tintwell_alloc(std::size_t size) {
    return std::malloc(size > 0 ? size : 1);
}

TINTWELL_EXPORT(tintwell_free) void tintwell_free(void* p) { std::free(p); }

TINTWELL_EXPORT(tintwell_run)
int tintwell_run(const char* args, std::size_t argsSize, const char* input, std::size_t inputSize) {
    auto& engine = TheEngine();
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at < argsSize;) {
        const std::string_view rest(args + at, argsSize - at);
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        arguments.emplace_back(rest.substr(0, end));
        at += end + 1;
    }
    engine.output.clear();
    engine.errors.clear();
    tintwell::web::MemoryInput in(std::string_view(input, inputSize));
    tintwell::web::MemoryOutput out(engine.output), err(engine.errors);
    return tintwell::tools::RunFadeCommand(arguments, in, out, err, engine.environment);
}

TINTWELL_EXPORT(tintwell_put_file)
void tintwell_put_file(const char* name, std::size_t nameSize, const char* bytes,
                       std::size_t size) {
    auto& engine = TheEngine();
    engine.files.writeWhole(tintwell::web::PathOf(name, nameSize), std::string_view(bytes, size));
}

TINTWELL_EXPORT(tintwell_take_file) int tintwell_take_file(const char* name, std::size_t nameSize) {
    auto& engine = TheEngine();
    engine.errors.clear();
    auto bytes = engine.files.take(tintwell::web::PathOf(name, nameSize));
    engine.output = bytes ? std::move(*bytes) : std::string();
    return bytes ? 0 : 1;
}

TINTWELL_EXPORT(tintwell_catalogue) void tintwell_catalogue() {
    auto& engine = TheEngine();
    engine.errors.clear();
    engine.output = tintwell::web::Catalogue(engine);
}

TINTWELL_EXPORT(tintwell_palette) void tintwell_palette(const char* bytes, std::size_t size) {
    auto& engine = TheEngine();
    engine.errors.clear();
    engine.output = "{";
    tintwell::web::AppendPalette(
        engine.output, tintwell::palette::ReadPaletteFile(std::string_view(bytes, size)).palette);
    engine.output += '}';
}

TINTWELL_EXPORT(tintwell_preview)
std::size_t tintwell_preview(const char* format, std::size_t size, std::size_t limit) {
    return tintwell::web::Preview(TheEngine().output, std::string_view(format, size), limit);
}

TINTWELL_EXPORT(tintwell_output) const char* tintwell_output() { return TheEngine().output.data(); }
TINTWELL_EXPORT(tintwell_output_size) std::size_t tintwell_output_size() {
    return TheEngine().output.size();
}
TINTWELL_EXPORT(tintwell_errors) const char* tintwell_errors() { return TheEngine().errors.data(); }
TINTWELL_EXPORT(tintwell_errors_size) std::size_t tintwell_errors_size() {
    return TheEngine().errors.size();
}
