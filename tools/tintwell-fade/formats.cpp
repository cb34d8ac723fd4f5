// The command's output formats: markup, ANSI colour escapes and an HTML page.
#include "tools/tintwell-fade/formats.h"

#include <array>
#include <cstring>
#include <string_view>

#include "fade/markup.h"
#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

// Most bytes one character takes in any format: an HTML span with an escape.
constexpr std::size_t kMaxBytesPerCharacter = 64;

// Decimal text of 0..255, for the escapes: length and up to three digits.
struct Decimal {
    std::uint8_t length;
    std::array<char, 3> digits;
};

constexpr auto kDecimals = [] {
    std::array<Decimal, 256> table{};
    for (int v = 0; v < 256; ++v) {
        Decimal& d = table[static_cast<std::size_t>(v)];
        if (v >= 100) {
            d = {3,
                 {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                  static_cast<char>('0' + v % 10)}};
        } else if (v >= 10) {
            d = {2, {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), 0}};
        } else {
            d = {1, {static_cast<char>('0' + v), 0, 0}};
        }
    }
    return table;
}();

char* PutDecimal(char* p, int value) {
    const Decimal& d = kDecimals[static_cast<std::size_t>(value & 0xFF)];
    std::memcpy(p, d.digits.data(), 3);  // the spare bytes are overwritten next
    return p + d.length;
}

char* Put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Copies a character's bytes: four at once where the line has them (the
// output always has room), so that no branch depends on the length.
char* PutCharacter(char* p, const char* bytes, std::size_t length, std::size_t left) {
    if (left >= 4) {
        std::memcpy(p, bytes, 4);
    } else {
        std::memcpy(p, bytes, length);
    }
    return p + length;
}

// A character that would act on a terminal instead of showing (C0 controls
// but tab, DEL, C1 controls) is shown as a visible stand-in: the Unicode
// control pictures for C0 and DEL, the replacement character for C1. The
// test is one branch that is almost never taken, whatever the mix of lengths.
char* PutVisible(char* p, const char* bytes, std::size_t length, std::size_t left) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(left >= 2 ? bytes[1] : 0);
    const bool c0 = (length == 1) & (((first < 0x20) & (first != '\t')) | (first == 0x7F));
    const bool c1 = (length == 2) & (first == 0xC2) & (second < 0xA0);
    if (c0 | c1) [[unlikely]] {
        if (c1) return Put(p, "\xEF\xBF\xBD");  // U+FFFD
        const char16_t standIn = first == 0x7F ? char16_t{0x2421} : char16_t(0x2400 + first);
        return PutUtf8(p, &standIn, 1);
    }
    return PutCharacter(p, bytes, length, left);
}

// The markup, in UTF-8.
class MarkupWriter final : public FormatWriter {
public:
    explicit MarkupWriter(OutputBuffer& out) : out_(out) {}
    void begin(std::size_t, std::size_t) override {}
    void run(const fade::ColourRun& run) override {
        char* p = out_.reserve(run.count * kMaxBytesPerCharacter);
        for (std::size_t k = 0; k < run.count; ++k) {
            fade::WriteTag(p, run.red[k], run.green[k], run.blue[k]);
            const Character c = nextCharacter();
            p = PutCharacter(p + fade::kTagLength, c.bytes, c.length,
                             line_.size() - (at_ - c.length));
        }
        out_.commit(p);
    }
    void endLine() override { out_.append('\n'); }

private:
    OutputBuffer& out_;
};

class AnsiWriter final : public FormatWriter {
public:
    AnsiWriter(OutputBuffer& out, bool trueColour) : out_(out), trueColour_(trueColour) {}
    void begin(std::size_t, std::size_t) override {}
    void run(const fade::ColourRun& run) override {
        char* p = out_.reserve(run.count * kMaxBytesPerCharacter);
        for (std::size_t k = 0; k < run.count; ++k) {
            if (trueColour_) {
                p = Put(p, "\x1b[38;2;");
                p = PutDecimal(p, run.red[k]);
                *p++ = ';';
                p = PutDecimal(p, run.green[k]);
                *p++ = ';';
                p = PutDecimal(p, run.blue[k]);
            } else {
                p = Put(p, "\x1b[38;5;");
                p = PutDecimal(p, NearestXterm256(run.red[k], run.green[k], run.blue[k]));
            }
            *p++ = 'm';
            const Character c = nextCharacter();
            p = PutVisible(p, c.bytes, c.length, line_.size() - (at_ - c.length));
        }
        out_.commit(p);
    }
    void endLine() override { out_.append("\x1b[0m\n"); }

private:
    OutputBuffer& out_;
    bool trueColour_;
};

class HtmlWriter final : public FormatWriter {
public:
    HtmlWriter(OutputBuffer& out, fade::ColorRef background) : out_(out), background_(background) {}
    void start() override {
        out_.append(
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Tintwell fade</title>\n<style>\nbody { background: #");
        char hex[6];
        fade::WriteHexColour(hex, background_ & 0xFF, (background_ >> 8) & 0xFF,
                             (background_ >> 16) & 0xFF);
        for (char& c : hex) c = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
        out_.append(std::string_view(hex, 6));
        out_.append(
            "; font: 10pt Arial, sans-serif; }\n"
            ".line { white-space: pre-wrap; min-height: 1.2em; }\n"
            "</style>\n</head>\n<body>\n");
    }
    void begin(std::size_t, std::size_t) override { out_.append("<div class=\"line\">"); }
    void run(const fade::ColourRun& run) override {
        char* p = out_.reserve(run.count * kMaxBytesPerCharacter);
        for (std::size_t k = 0; k < run.count; ++k) {
            p = Put(p, "<span style=\"color:#");
            fade::WriteHexColour(p, run.red[k], run.green[k], run.blue[k]);
            p = Put(p + 6, "\">");
            const Character c = nextCharacter();
            p = PutEscaped(p, c, line_.size() - (at_ - c.length));
            p = Put(p, "</span>");
        }
        out_.commit(p);
    }
    void endLine() override { out_.append("</div>\n"); }
    void finish() override { out_.append("</body>\n</html>\n"); }

private:
    static char* PutEscaped(char* p, Character c, std::size_t left) {
        if (c.length == 1) {
            switch (c.bytes[0]) {
                case '<':
                    return Put(p, "&lt;");
                case '>':
                    return Put(p, "&gt;");
                case '&':
                    return Put(p, "&amp;");
                case '"':
                    return Put(p, "&quot;");
                case '\'':
                    return Put(p, "&#39;");
                default:
                    break;
            }
        }
        return PutVisible(p, c.bytes, c.length, left);
    }

    OutputBuffer& out_;
    fade::ColorRef background_;
};

}  // namespace

int NearestXterm256(int red, int green, int blue) {
    // The cube's levels are 0, 95, 135, 175, 215, 255; the nearest level of a
    // component is found by the midpoints between them.
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const int r = level(red), g = level(green), b = level(blue);
    const auto distance = [&](int cr, int cg, int cb) {
        return (cr - red) * (cr - red) + (cg - green) * (cg - green) + (cb - blue) * (cb - blue);
    };
    const int cube = 16 + 36 * r + 6 * g + b;
    const int cubeDistance = distance(kLevels[r], kLevels[g], kLevels[b]);
    // Greys 232..255 are 8, 18, .., 238.
    const int average = (red + green + blue) / 3;
    const int grey = average < 3 ? 0 : average > 238 ? 23 : (average - 3) / 10;
    const int greyValue = 8 + 10 * grey;
    const int greyDistance = distance(greyValue, greyValue, greyValue);
    return greyDistance < cubeDistance ? 232 + grey : cube;
}

FormatWriter::Character FormatWriter::nextCharacter() {
    const char* bytes = line_.data() + at_;
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(*bytes));
    at_ += length;
    return Character{bytes, length};
}

std::unique_ptr<FormatWriter> MakeFormatWriter(Format format, OutputBuffer& out,
                                               fade::ColorRef background) {
    switch (format) {
        case Format::kMarkup:
            return std::make_unique<MarkupWriter>(out);
        case Format::kAnsi24:
            return std::make_unique<AnsiWriter>(out, true);
        case Format::kAnsi256:
            return std::make_unique<AnsiWriter>(out, false);
        case Format::kHtml:
            return std::make_unique<HtmlWriter>(out, background);
    }
    return nullptr;
}

}  // namespace tintwell::tools
