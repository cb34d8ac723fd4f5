// Fuzz target: the tintwell-fade command in-process, its arguments and its standard input.
//
// Half the inputs are a fade the command must get exactly right: a few options
// picked from the input (colours in the notations the command takes, a
// count, the markup format, the UTF-8 encoding, a line limit, --whole, in any
// order) and the rest as standard input (a byte-order mark read as the command
// reads it); every line comes out as the engine's markup or as its one problem
// line, against a UTF-8 decoder of the target's own; with --whole, the lines
// come out with the colours of one line of all their characters, split back at
// the line ends.
// A quarter are lines in any format of the table or a template: the fast
// writer (from the patterns kept per line length) writes them as the
// reference writer does (character by character).
// The rest are any arguments at all, with a palette file of any bytes: the
// command ends with 0, 1 or 2 and says each problem on one line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fade/fade.h"
#include "fuzz/fuzz_check.h"
#include "palette/palette_format.h"
#include "platform/fake/file_store.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/fade_command.h"
#include "tools/tintwell-fade/formats/formats.h"
#include "tools/tintwell-fade/utf8.h"

namespace {

using tintwell::fade::ColorRef;
using tintwell::fuzz::Check;
using tintwell::fuzz::Escaped;
namespace fade = tintwell::fade;
namespace tools = tintwell::tools;

// --- Streams -------------------------------------------------------------------

// Hands out its bytes at most piece bytes per read.
class Input : public tools::ByteInput {
public:
    Input(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::ptrdiff_t read(char* buffer, std::size_t size, std::error_code&) override {
        const std::size_t n = std::min({size, piece_, bytes_.size()});
        std::copy_n(bytes_.data(), n, buffer);
        bytes_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
};

class Output : public tools::ByteOutput {
public:
    bool write(std::string_view bytes, std::error_code&) override {
        text.append(bytes);
        return true;
    }
    std::string text;
};

// --- UTF-8, the target's own ---------------------------------------------------

// The UTF-16 form of bytes, or the offset of the first byte of the first
// sequence that is not UTF-8: a byte that starts nothing, a sequence cut
// short, an overlong form, a surrogate, or a value above U+10FFFF.
struct Decoded {
    std::u16string text;
    std::optional<std::size_t> badAt;
};

Decoded ReferenceDecode(std::string_view bytes) {
    Decoded out;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) {
            length = 1, cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07;
        } else {
            out.badAt = at;
            return out;
        }
        if (at + length > bytes.size()) {
            out.badAt = at;
            return out;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[at + k]);
            if ((next & 0xC0) != 0x80) {
                out.badAt = at;
                return out;
            }
            cp = cp << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.badAt = at;
            return out;
        }
        if (cp >= 0x10000) {
            out.text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out.text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out.text += static_cast<char16_t>(cp);
        }
        at += length;
    }
    return out;
}

// UTF-8 of text that holds no lone surrogate.
std::string Encode(std::u16string_view text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        std::uint32_t c = text[k];
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++k] - 0xDC00u);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The input as the command reads it: a UTF-8 byte-order mark dropped, and
// input after a UTF-16 one (either order) as UTF-8, a lone surrogate in the
// three-byte form UTF-8 forbids; so is UTF-16 without a mark (unmarked),
// told by the zero bytes of the first read of piece bytes. UTF-16 that ends in
// half a unit is cutShort: a read failure after its last whole unit.
std::string ReferenceInput(std::string_view input, std::size_t piece, bool& cutShort, bool& utf16,
                           bool& unmarked) {
    cutShort = false;
    utf16 = false;
    unmarked = false;
    if (input.starts_with("\xEF\xBB\xBF")) return std::string(input.substr(3));
    bool little = input.starts_with("\xFF\xFE");
    std::size_t from = 2;
    if (!little && !input.starts_with("\xFE\xFF")) {
        // Without a mark: UTF-16 when the first read (piece bytes, more while
        // they could still start a mark) has a zero byte in every other place
        // of its first units (2 to 32), always the same place.
        std::size_t head = std::min(piece, input.size());
        const auto couldBeMark = [&] {
            for (const std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
                if (head < mark.size() && mark.starts_with(input.substr(0, head))) return true;
            }
            return false;
        };
        while (head < input.size() && couldBeMark()) head = std::min(head + piece, input.size());
        const std::size_t count = std::min<std::size_t>(head / 2, 32);
        bool zeroSecond = count >= 2, zeroFirst = count >= 2;
        for (std::size_t k = 0; k < count; ++k) {
            const bool first = input[2 * k] == '\0', second = input[2 * k + 1] == '\0';
            zeroSecond = zeroSecond && !first && second;
            zeroFirst = zeroFirst && first && !second;
        }
        if (!zeroSecond && !zeroFirst) return std::string(input);
        little = zeroSecond;
        unmarked = true;
        from = 0;
    }
    utf16 = true;
    std::vector<std::uint32_t> units;
    for (std::size_t at = from; at < input.size(); at += 2) {
        if (at + 1 == input.size()) {
            cutShort = true;
            break;
        }
        const auto first = static_cast<unsigned char>(input[at]);
        const auto second = static_cast<unsigned char>(input[at + 1]);
        units.push_back(little ? second << 8 | first : first << 8 | second);
    }
    std::string out;
    for (std::size_t k = 0; k < units.size(); ++k) {
        std::uint32_t c = units[k];
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 &&
            units[k + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++k] - 0xDC00);
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        } else if (c >= 0x800) {
            out += static_cast<char>(0xE0 | c >> 12);
        } else if (c >= 0x80) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
            continue;
        } else {
            out += static_cast<char>(c);
            continue;
        }
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// --- A fade that must come out exactly ----------------------------------------

// A colour in one of the command's notations, with the colour it stands for.
std::string ColourText(FuzzedDataProvider& in, ColorRef& colour) {
    static constexpr struct {
        const char* name;
        ColorRef colour;
    } kNames[] = {{"red", 0x0000FF},          {"Lime", 0x00FF00},  {"BLUE", 0xFF0000},
                  {"white", 0xFFFFFF},        {"black", 0x000000}, {"gold", 0x00D7FF},
                  {"rebeccapurple", 0x993366}};
    const auto rgb = in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF;
    const int red = static_cast<int>(rgb >> 16), green = static_cast<int>(rgb >> 8 & 0xFF),
              blue = static_cast<int>(rgb & 0xFF);
    colour = static_cast<ColorRef>(red | green << 8 | blue << 16);
    char text[16];
    std::string spaces(in.ConsumeBool() ? 1 : 0, ' ');
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            std::snprintf(text, sizeof text, "#%06X", rgb);
            break;
        case 1:
            std::snprintf(text, sizeof text, "%06x", rgb);
            break;
        case 2:  // #RGB: each digit doubled
            colour = static_cast<ColorRef>((red & 0xF) * 0x11 | (green & 0xF) * 0x11 << 8 |
                                           (blue & 0xF) * 0x11 << 16);
            std::snprintf(text, sizeof text, "#%X%X%X", red & 0xF, green & 0xF, blue & 0xF);
            break;
        default: {
            const auto& named = kNames[rgb % std::size(kNames)];
            colour = named.colour;
            std::snprintf(text, sizeof text, "%s", named.name);
            break;
        }
    }
    return spaces + text + spaces;
}

struct Fade {
    std::vector<std::string> args;
    std::vector<ColorRef> colours;  // those the fade uses
    std::size_t maxLine = 16u << 20;
    bool whole = false;
};

// Options in any order, each as "--name value" or "--name=value".
Fade PickOptions(FuzzedDataProvider& in) {
    Fade fade;
    std::vector<std::pair<std::string, std::string>> options;
    const std::size_t given = in.ConsumeIntegralInRange<std::size_t>(2, 8);
    std::string list;
    for (std::size_t k = 0; k < given; ++k) {
        ColorRef colour = 0;
        list += (k > 0 ? "," : "") + ColourText(in, colour);
        fade.colours.push_back(colour);
    }
    options.emplace_back(in.ConsumeBool() ? "--colors" : "--colours", list);
    if (in.ConsumeBool()) {
        const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(2, given);
        fade.colours.resize(count);
        options.emplace_back("--count", std::to_string(count));
    }
    if (in.ConsumeBool()) options.emplace_back("--format", "markup");
    if (in.ConsumeBool()) {
        static constexpr const char* kUtf8[] = {"utf-8", "utf8", "UTF-8"};
        options.emplace_back("--encoding", kUtf8[in.ConsumeIntegralInRange(0, 2)]);
    }
    if (in.ConsumeBool()) {
        fade.maxLine = in.ConsumeIntegralInRange<std::size_t>(1, 64);
        options.emplace_back("--max-line", std::to_string(fade.maxLine));
    }
    if (in.ConsumeBool()) {
        fade.whole = true;
        options.emplace_back("--whole", "");  // no value
    }
    const std::size_t turn = in.ConsumeIntegralInRange<std::size_t>(0, options.size() - 1);
    std::rotate(options.begin(), options.begin() + static_cast<std::ptrdiff_t>(turn),
                options.end());
    for (const auto& [name, value] : options) {
        if (in.ConsumeBool() && !value.empty()) {
            fade.args.push_back(name + "=" + value);
        } else {
            fade.args.push_back(name);
            if (!value.empty()) fade.args.push_back(value);
        }
    }
    if (in.ConsumeBool()) fade.args.push_back("--");
    return fade;
}

void CheckFade(FuzzedDataProvider& in) {
    const Fade fade = PickOptions(in);
    const std::size_t piece = in.ConsumeIntegralInRange<std::size_t>(1, 4096);
    const std::string input = in.ConsumeRemainingBytesAsString();

    // What the command must write: every line faded, or its one problem line.
    // With --whole: all lines faded as one, or nothing and the first problem.
    std::string wantOut, wantErr;
    int wantStatus = tools::kExitOk;
    std::size_t number = 0;
    std::vector<std::u16string> wholeLines;
    std::size_t wholeBytes = 0;
    bool wholeTooLong = false;
    bool cutShort = false, wholeRefused = false, utf16 = false, unmarked = false;
    std::string read = ReferenceInput(input, piece, cutShort, utf16, unmarked);
    if (unmarked) {
        wantErr += std::string(
                       "tintwell-fade: the input has no byte-order mark but a zero byte "
                       "in every other place: read as UTF-16 (") +
                   (input[0] == '\0' ? "big" : "little") + "-endian)\n";
    }
    // The first line that is not UTF-8 but could be Windows-1252 names the option.
    bool cp1252Named = false;
    // Cut short, the text after the last line break is never handed on.
    if (cutShort) read.resize(read.rfind('\n') == read.npos ? 0 : read.rfind('\n') + 1);
    for (std::size_t at = 0; at < read.size() && !wholeTooLong;) {
        const std::size_t lf = std::min(read.find('\n', at), read.size());
        std::string_view line = std::string_view(read).substr(at, lf - at);
        at = lf + 1;
        const std::string where = "tintwell-fade: line " + std::to_string(++number);
        if (line.size() > fade.maxLine) {
            wholeTooLong = fade.whole;
            if (fade.whole) break;
            wantErr += where + ": longer than " + std::to_string(fade.maxLine) +
                       " bytes (--max-line); skipped\n";
            wantStatus = tools::kExitBadInput;
            continue;
        }
        if (line.ends_with('\r')) line.remove_suffix(1);
        const Decoded decoded = ReferenceDecode(line);
        if (decoded.badAt) {
            // From UTF-16, only a surrogate without its pair can break a line.
            const std::size_t bad = *decoded.badAt;
            std::string what = "invalid UTF-8 at byte " + std::to_string(bad + 1);
            if (utf16) {
                const auto byte = [&](std::size_t k) {
                    return static_cast<unsigned>(static_cast<unsigned char>(line[bad + k]));
                };
                char unit[8];
                std::snprintf(unit, sizeof unit, "%04X",
                              (byte(0) & 0xF) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
                const auto pairs = std::count_if(decoded.text.begin(), decoded.text.end(),
                                                 [](char16_t u) { return (u & 0xFC00) == 0xDC00; });
                what = "a UTF-16 surrogate without its pair (U+" + std::string(unit) +
                       ") at character " +
                       std::to_string(decoded.text.size() - static_cast<std::size_t>(pairs) + 1);
            }
            if (!utf16 && !cp1252Named &&
                line.find_first_of("\x81\x8D\x8F\x90\x9D") == std::string_view::npos) {
                what += " (if the input is Windows-1252 text, give --encoding cp1252)";
                cp1252Named = true;
            }
            wantErr += where + ": " + what +
                       (fade.whole ? "; nothing faded (--whole fades the input only whole)\n"
                                   : "; skipped\n");
            wantStatus = tools::kExitBadInput;
            wholeRefused = fade.whole;
            if (fade.whole) break;
            continue;
        }
        if (fade.whole) {
            wholeBytes += (wholeLines.empty() ? 0 : 1) + line.size();
            wholeTooLong = wholeBytes > fade.maxLine;
            wholeLines.push_back(decoded.text);
            continue;
        }
        wantOut += Encode(fade::FadeLine(fade.colours, decoded.text)) + '\n';
    }
    if (cutShort && !wholeTooLong && !wholeRefused) {
        wantErr +=
            "tintwell-fade: cannot read the input: the UTF-16 input ends in the middle of a "
            "character (an odd number of bytes); what follows its last line break is not faded" +
            std::string(fade.whole ? "; nothing faded" : "") + "\n";
        wantStatus = tools::kExitBadInput;
        wholeRefused = fade.whole;
    }
    if (wholeTooLong) {
        wantErr += "tintwell-fade: the input is longer than " + std::to_string(fade.maxLine) +
                   " bytes (--max-line), which --whole holds whole; nothing faded\n";
        wantStatus = tools::kExitBadInput;
    } else if (fade.whole && !wholeRefused && !wholeLines.empty()) {
        // The engine's markup of all characters as one line, cut after each
        // line's characters: every character is one tag and its units.
        std::u16string joined;
        for (const std::u16string& line : wholeLines) joined += line;
        const std::u16string markup = fade::FadeLine(fade.colours, joined);
        std::size_t at = 0;
        for (const std::u16string& line : wholeLines) {
            std::size_t units = 0;
            for (std::size_t k = 0; k < line.size(); ++k) {
                const bool pair = (line[k] & 0xFC00) == 0xD800;
                units += 20 + (pair ? 2 : 1);  // "<Font Color=#RRGGBB>" and the character
                k += pair;
            }
            wantOut += Encode(std::u16string_view(markup).substr(at, units)) + '\n';
            at += units;
        }
    }

    Input stdinput(input, piece);
    Output out, err;
    tintwell::platform::fake::FakeFileStore files;
    const tools::CommandEnvironment environment{"", {}, &files};
    const int status = tools::RunFadeCommand(fade.args, stdinput, out, err, environment);

    std::string detail = "arguments";
    for (const std::string& arg : fade.args) detail += " '" + Escaped(arg) + "'";
    detail += ", input \"" + Escaped(input) + "\"";
    Check(status == wantStatus, "a fade ends with the wrong status",
          detail + ": " + std::to_string(status) + ", stderr \"" + Escaped(err.text) + "\"");
    Check(err.text == wantErr, "a fade reports other problems than its input has",
          detail + ": stderr \"" + Escaped(err.text) + "\"");
    Check(out.text == wantOut, "a fade's output is not the engine's markup of each line",
          detail + ": stdout \"" + Escaped(out.text) + "\"");
    Check(files.reads.empty() && files.writes.empty(), "a fade touched a file", detail);
}

// --- Every format, two ways ---------------------------------------------------

// Lines in a format of the table or a template, written by the fast writer (from the patterns
// kept per line length) and by the reference writer (character by character), one writer each
// for all the lines as in a run: the same bytes.
void CheckFormatsAgree(FuzzedDataProvider& in) {
    static const char* const kTemplates[] = {"{char}", "[{hex}]{char}{char}", "{r};{g};{b}:{char}|",
                                             "<{hex}>"};
    std::vector<ColorRef> colours(in.ConsumeIntegralInRange<std::size_t>(2, 8));
    for (ColorRef& colour : colours) colour = in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF;
    tools::FormatSettings settings;
    settings.space = in.PickValueInArray(
        {tools::ColourSpace::kRgb, tools::ColourSpace::kOklab, tools::ColourSpace::kHsv});
    settings.colorTerm = in.ConsumeBool() ? "truecolor" : "";
    const auto formats = tools::FormatTable();
    const auto pick =
        in.ConsumeIntegralInRange<std::size_t>(0, formats.size() + std::size(kTemplates) - 1);
    const tools::FormatRow* row = pick < formats.size() ? &formats[pick] : nullptr;
    const tools::Template layout = std::get<tools::Template>(
        tools::ParseTemplate(row ? "" : kTemplates[pick - formats.size()]));
    std::vector<std::string> lines;
    const std::string text = in.ConsumeRemainingBytesAsString();
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }

    std::string written[2];
    for (int way = 0; way < 2; ++way) {
        settings.writing = way == 0 ? tools::Writing::kFast : tools::Writing::kReference;
        Output out;
        tools::OutputBuffer buffer(out);
        const auto writer = row ? tools::MakeFormatWriter(*row, colours, buffer, settings)
                                : tools::MakeTemplateWriter(layout, colours, buffer, settings);
        writer->start();
        for (const std::string& line : lines) {
            if (const auto characters = tools::CountUtf8(line)) {
                writer->fadeLine({line, *characters});
            }
        }
        writer->finish();
        buffer.flush();
        written[way] = out.text;
    }
    std::string detail = row ? "format " + std::string(row->name)
                             : "template " + std::string(kTemplates[pick - formats.size()]);
    detail += ", input \"" + Escaped(text) + "\"";
    Check(written[0] == written[1],
          "lines from the kept patterns differ from the same lines written character by character",
          detail + ": \"" + Escaped(written[0]) + "\" and \"" + Escaped(written[1]) + "\"");
}

// --- Any arguments -------------------------------------------------------------

void CheckAnyArguments(FuzzedDataProvider& in) {
    std::vector<std::string> args(in.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (std::string& arg : args) arg = in.ConsumeRandomLengthString(64);
    tintwell::platform::fake::FakeFileStore files;
    files.files[u"p.fad"] = in.ConsumeRandomLengthString(256);
    files.files[u"dir/q.fad"] = tintwell::palette::PaletteFileBytes({});
    files.unreadable.insert(u"bad.fad");
    files.unwritable.insert(u"bad.fad");
    const std::string input = in.ConsumeRemainingBytesAsString();
    Input stdinput(input, 1 << 16);
    Output out, err;
    const tools::CommandEnvironment environment{"truecolor", {}, &files};
    const int status = tools::RunFadeCommand(args, stdinput, out, err, environment);

    std::string detail = "arguments";
    for (const std::string& arg : args) detail += " '" + Escaped(arg) + "'";
    detail += ": status " + std::to_string(status) + ", stderr \"" + Escaped(err.text) + "\"";
    Check(status == tools::kExitOk || status == tools::kExitBadInput || status == tools::kExitUsage,
          "the command ends with a status other than 0, 1 and 2", detail);
    Check(err.text.empty() || err.text.ends_with('\n'), "a problem is not a whole line", detail);
    // Kept out of the check: problems quote the arguments as they are, line ends included.
    const bool quotesLineEnds = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg.find('\n') != std::string::npos;
    });
    if (!quotesLineEnds) {
        for (std::size_t at = 0; at < err.text.size(); at = err.text.find('\n', at) + 1) {
            Check(std::string_view(err.text).substr(at).starts_with("tintwell-fade: "),
                  "a problem line does not name the command", detail);
        }
    }
    if (status == tools::kExitUsage) {
        Check(out.text.empty(), "a usage error wrote output", detail);
        Check(err.text.starts_with("tintwell-fade: ") && err.text.ends_with(" (see --help)\n") &&
                  (quotesLineEnds || std::count(err.text.begin(), err.text.end(), '\n') == 1),
              "a usage error is not one line pointing to --help", detail);
    }
    if (status != tools::kExitOk) {
        Check(!err.text.empty(), "the command failed without saying why", detail);
    }
    // Whatever --save wrote is a palette file.
    for (const auto& write : files.writes) {
        Check(write.bytes.size() >= 79 && write.bytes.size() <= 127 &&
                  tintwell::palette::ReadPaletteFile(write.bytes).anyValue,
              "--save wrote no palette file", detail + ": \"" + Escaped(write.bytes) + "\"");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        CheckFade(in);
    } else if (in.ConsumeBool()) {
        CheckFormatsAgree(in);
    } else {
        CheckAnyArguments(in);
    }
    return 0;
}
