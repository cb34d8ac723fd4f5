// Fuzz target: palette files and the palette record, from any bytes.
//
// Reading any bytes never fails and gives a palette that the save command
// writes and the open command reads back unchanged; the record-level steps
// keep their documented rules; a slot's number is checked against a reference
// for its grammar.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "palette/palette.h"
#include "palette/palette_format.h"

namespace {

using tintwell::fuzz::Check;
using tintwell::fuzz::Escaped;
using tintwell::fuzz::Fail;
namespace palette = tintwell::palette;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// --- Slot value reference ------------------------------------------------------

// What the reference says of a slot text.
struct Expected {
    enum class Kind { kNumber, kNotANumber, kEither } kind = Kind::kNotANumber;
    std::int16_t value = 0;  // kNumber; for kEither the value it must have if it is read
};

// The grammar: spaces (U+0020) around, an optional sign, digits with an
// optional decimal point and fraction; the nearest whole number, a half to the
// even neighbour; only -32768..32767. A point with no digits on one side
// (".5", "5.") is a notation the reader may take or refuse, but if it takes
// it, it must take it at its value.
Expected ReferenceSlotValue(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string_view whole = text;
    std::string_view fraction;
    bool point = false;
    if (const std::size_t dot = text.find('.'); dot != std::string_view::npos) {
        whole = text.substr(0, dot);
        fraction = text.substr(dot + 1);
        point = true;
    }
    if (!std::all_of(whole.begin(), whole.end(), IsDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), IsDigit)) {
        return {};
    }
    if (whole.empty() && fraction.empty()) return {};
    const bool lenient = point && (whole.empty() || fraction.empty());

    // The exact value is whole.fraction; compare the fraction with one half
    // digit by digit.
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    if (whole.size() > 6) return {lenient ? Expected::Kind::kEither : Expected::Kind::kNotANumber};
    std::int64_t magnitude = 0;
    for (char c : whole) magnitude = magnitude * 10 + (c - '0');
    int versusHalf = -1;  // -1 below a half, 0 exactly a half, 1 above
    if (!fraction.empty() && fraction.front() >= '5') {
        const bool moreThanFive =
            fraction.front() > '5' ||
            std::any_of(fraction.begin() + 1, fraction.end(), [](char c) { return c != '0'; });
        versusHalf = moreThanFive ? 1 : 0;
    }
    if (versusHalf > 0 || (versusHalf == 0 && magnitude % 2 == 1)) ++magnitude;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767) {
        return {lenient ? Expected::Kind::kEither : Expected::Kind::kNotANumber};
    }
    return {lenient ? Expected::Kind::kEither : Expected::Kind::kNumber,
            static_cast<std::int16_t>(value)};
}

void CheckSlotValue(std::string_view text) {
    const std::optional<std::int16_t> got = palette::SlotValue(text);
    const Expected want = ReferenceSlotValue(text);
    const char* broken = nullptr;
    switch (want.kind) {
        case Expected::Kind::kNumber:
            if (!got || *got != want.value) broken = "SlotValue misreads a number";
            break;
        case Expected::Kind::kNotANumber:
            if (got) broken = "SlotValue reads a number where there is none";
            break;
        case Expected::Kind::kEither:
            if (got && *got != want.value) broken = "SlotValue takes a notation at the wrong value";
            break;
    }
    if (broken == nullptr) return;
    const std::string value = std::to_string(want.value);
    Fail(broken, "slot text \"" + Escaped(text) + "\" gave " +
                     (got ? std::to_string(*got) : std::string("no number")) + ", reference " +
                     (want.kind == Expected::Kind::kNumber       ? value
                      : want.kind == Expected::Kind::kNotANumber ? "no number"
                                                                 : value + " or no number"));
}

// --- Whole files ---------------------------------------------------------------

std::string PaletteText(const palette::Palette& p) {
    std::string text;
    char one[16];
    for (palette::ColorRef c : p.colours) {
        std::snprintf(one, sizeof one, "%06X ", static_cast<unsigned>(c));
        text += one;
    }
    return text + "count " + std::to_string(p.count);
}

// Saving palette and opening what was saved gives palette back; the saved
// bytes are a palette file as the save command writes one.
void CheckRoundTrip(const palette::Palette& p, std::string_view origin) {
    const std::string bytes = palette::PaletteFileBytes(p);
    const auto detail = [&] {
        return std::string(origin) + ": " + PaletteText(p) + " -> \"" + Escaped(bytes) + "\"";
    };
    Check(bytes.size() >= 79 && bytes.size() <= 127, "a saved palette file is not 79..127 bytes",
          detail);
    Check(std::all_of(bytes.begin(), bytes.end(),
                      [](char c) { return IsDigit(c) || c == '\r' || c == '\n' || c == '"'; }),
          "a saved palette file holds more than digits, CR, LF and quotes", detail);
    Check(bytes.front() == '"' && bytes.ends_with("\"\r\n"),
          "a saved palette file is not one quoted item and CR LF", detail);
    const palette::PaletteFileContents read = palette::ReadPaletteFile(bytes);
    Check(read.anyValue, "a saved palette file reads as no palette", detail);
    Check(read.palette == p, "a saved palette reads back different",
          [&] { return detail() + " reads as " + PaletteText(read.palette); });
}

// The palette the input stands for: eight 24-bit colours and a count 2..8.
palette::Palette DecodePalette(FuzzedDataProvider& in) {
    palette::Palette p;
    for (palette::ColorRef& c : p.colours) c = in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF;
    p.count = in.ConsumeIntegralInRange(2, 8);
    return p;
}

// --- Items and slots -----------------------------------------------------------

std::string Without(std::string_view text, std::string_view drop) {
    std::string out;
    for (char c : text) {
        if (drop.find(c) == std::string_view::npos) out += c;
    }
    return out;
}

void CheckItems(std::string_view content) {
    const std::string joined = palette::ReadItems(content);
    Check(joined.size() <= content.size(), "ReadItems made text out of nothing",
          [&] { return "\"" + Escaped(content) + "\""; });

    // A quoted item is its text, line ends included, and nothing else.
    const std::string text = Without(content, "\"");
    Check(palette::ReadItems(palette::QuoteItem(text)) == text,
          "a quoted item does not read back as its text",
          [&] { return "\"" + Escaped(text) + "\""; });

    // Items follow each other with nothing between them, whatever separates them.
    const std::size_t cut = content.size() / 2;
    const std::string left = Without(content.substr(0, cut), "\"");
    const std::string right = Without(content.substr(cut), "\"");
    for (std::string_view separator : {",", "\r\n", "\n", "\r"}) {
        const std::string both = left + std::string(separator) + right;
        Check(palette::ReadItems(both) == palette::ReadItems(left) + palette::ReadItems(right),
              "two items do not read as their texts joined",
              [&] { return "\"" + Escaped(both) + "\""; });
    }

    // A bare item without separators is itself, bar the spaces before it.
    const std::string bare = Without(content, "\",\r\n");
    const std::size_t start = std::min(bare.find_first_not_of(' '), bare.size());
    Check(palette::ReadItems(bare) == bare.substr(start), "a bare item does not read as itself",
          [&] { return "\"" + Escaped(bare) + "\""; });
}

void CheckSlots(std::string_view text) {
    palette::PaletteRecord record;
    for (std::size_t k = 0; k < record.size(); ++k) record[k] = "held" + std::to_string(k + 1);
    const palette::PaletteRecord before = record;
    const std::size_t lines = palette::SplitIntoSlots(text, record);
    const auto detail = [&] {
        return "\"" + Escaped(text) + "\" reached " + std::to_string(lines);
    };
    Check(lines <= palette::kSlotCount, "SplitIntoSlots reached more than 25 lines", detail);
    for (std::size_t k = lines; k < record.size(); ++k) {
        Check(record[k] == before[k], "a slot the lines did not reach lost its text", detail);
    }
    for (std::size_t k = 0; k < std::min<std::size_t>(lines, 23); ++k) {
        Check(record[k].find('\r') == std::string::npos, "a slot of lines 1..23 holds a CR",
              detail);
    }
    for (std::size_t k = 23; k < lines; ++k) {
        Check(record[k].find("\r\n") == std::string::npos, "slot 24 or 25 holds a CR LF", detail);
    }
    // Text that ends in LF gets no CR LF of its own: without any CR it makes no line.
    const bool anyCr = !text.ends_with('\n') || text.find('\r') != std::string_view::npos;
    Check((lines > 0) == anyCr, "SplitIntoSlots reached lines without a CR, or none with one",
          detail);
    for (std::size_t k = 0; k < lines; ++k) CheckSlotValue(record[k]);

    // The writer's text of a record whose slots hold no line ends reads back whole.
    palette::PaletteRecord written;
    const std::string plain = Without(text, "\r\n");
    for (std::size_t k = 0; k < written.size(); ++k) {
        written[k] = plain.substr(std::min(plain.size(), k * 3), k % 4);
    }
    palette::PaletteRecord reread = before;
    Check(palette::SplitIntoSlots(palette::BuildFileText(written), reread) == palette::kSlotCount,
          "a record's file text does not reach 25 lines", detail);
    Check(reread == written, "a record's file text does not read back as the record", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Any bytes open as some palette, which saves and opens again unchanged.
    const palette::PaletteFileContents read = palette::ReadPaletteFile(bytes);
    Check(read.palette.count >= 2 && read.palette.count <= 8, "an opened count is not 2..8",
          PaletteText(read.palette));
    for (palette::ColorRef c : read.palette.colours) {
        Check(c <= 0xFFFFFF, "an opened colour has its top byte set", PaletteText(read.palette));
    }
    CheckRoundTrip(read.palette, "read from the input");

    FuzzedDataProvider in(data, size);
    CheckRoundTrip(DecodePalette(in), "decoded from the input");

    CheckItems(bytes);
    CheckSlots(palette::ReadItems(bytes));
    CheckSlots(bytes);
    CheckSlotValue(bytes);
    return 0;
}
