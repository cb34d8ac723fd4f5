// The palette file format: the 25-slot palette record, the byte-exact writer and the tolerant
// reader.
#include "palette/palette_format.h"

#include <algorithm>

namespace tintwell::palette {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PaletteRecord InitialRecord() {
    PaletteRecord record;
    for (std::size_t slot = 1; slot <= 21; ++slot) record[slot - 1] = "Text" + std::to_string(slot);
    record[21] = "Text22a";
    record[22] = "Text23a";
    record[23] = "Text24a";
    record[24] = "Text24";
    return record;
}

void FillRecord(PaletteRecord& record, const Palette& palette) {
    for (std::size_t k = 0; k < palette.colours.size(); ++k) {
        const Rgb rgb = SplitComponents(palette.colours[k]);
        record[3 * k] = std::to_string(rgb.red);
        record[3 * k + 1] = std::to_string(rgb.green);
        record[3 * k + 2] = std::to_string(rgb.blue);
    }
    record[kCountSlot - 1] = std::to_string(palette.count);
}

std::string BuildFileText(const PaletteRecord& record) {
    std::string text;
    for (const std::string& slot : record) {
        text += slot;
        text += kCrLf;
    }
    return text;
}

std::string QuoteItem(std::string_view text) {
    std::string bytes = "\"";
    bytes += text;
    bytes += '"';
    bytes += kCrLf;
    return bytes;
}

std::string ReadItems(std::string_view content) {
    std::string joined;
    std::size_t pos = 0;
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (true) {
        while (pos < content.size() && (content[pos] == ' ' || isLineEnd(content[pos]))) ++pos;
        if (pos == content.size()) break;
        if (content[pos] == '"') {
            const std::size_t close = content.find('"', pos + 1);
            if (close == std::string_view::npos) {
                joined += content.substr(pos + 1);
                break;
            }
            joined += content.substr(pos + 1, close - pos - 1);
            // Whatever stands between the closing quote and the next comma or
            // line end belongs to no item.
            pos = close + 1;
            while (pos < content.size() && content[pos] != ',' && !isLineEnd(content[pos])) ++pos;
            if (pos < content.size()) ++pos;
        } else {
            std::size_t end = pos;
            while (end < content.size() && content[end] != ',' && !isLineEnd(content[end])) ++end;
            joined += content.substr(pos, end - pos);
            pos = end < content.size() ? end + 1 : end;
        }
    }
    return joined;
}

std::size_t SplitIntoSlots(std::string_view text, PaletteRecord& record) {
    std::string owned;
    if (text.empty() || text.back() != '\n') {
        owned.reserve(text.size() + kCrLf.size());
        owned += text;
        owned += kCrLf;
        text = owned;
    }
    std::size_t n = 0;
    while (text.find('\r') != std::string_view::npos) {
        ++n;
        if (n > kSlotCount) break;
        const std::size_t crLf = text.find(kCrLf);
        // Kept: lines 24 and 25 end only at a CR LF (a slot without one keeps
        // its text), as palette files written by earlier versions expect.
        if (n <= 23) {
            record[n - 1] = std::string(text.substr(0, text.find('\r')));
        } else if (crLf != std::string_view::npos) {
            record[n - 1] = std::string(text.substr(0, crLf));
        }
        text.remove_prefix(crLf != std::string_view::npos ? crLf + kCrLf.size() : 1);
    }
    return n > kSlotCount ? kSlotCount : n;
}

std::optional<std::int16_t> SlotValue(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    for (char c : whole) {
        if (!IsDigit(c)) return std::nullopt;
    }
    for (char c : fraction) {
        if (!IsDigit(c)) return std::nullopt;
    }
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    if (whole.size() > 5) return std::nullopt;  // 100000 and more, whatever the fraction

    std::int32_t magnitude = 0;
    for (char c : whole) magnitude = magnitude * 10 + (c - '0');
    // Rounding: above one half rounds up, exactly one half to the even neighbour.
    if (!fraction.empty() && fraction.front() >= '5') {
        const bool exactHalf =
            fraction.front() == '5' && fraction.find_first_not_of('0', 1) == std::string_view::npos;
        if (!exactHalf || magnitude % 2 == 1) ++magnitude;
    }
    const std::int32_t value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

Palette ApplyRecord(const PaletteRecord& record, Palette palette) {
    const auto component = [](std::int16_t value) { return std::clamp<int>(value, 0, 255); };
    for (std::size_t k = 0; k < palette.colours.size(); ++k) {
        const auto red = SlotValue(record[3 * k]);
        const auto green = SlotValue(record[3 * k + 1]);
        const auto blue = SlotValue(record[3 * k + 2]);
        if (red && green && blue) {
            palette.colours[k] =
                CombineComponents(component(*red), component(*green), component(*blue));
        }
    }
    const auto count = SlotValue(record[kCountSlot - 1]);
    if (count && *count >= fade::kMinColours && *count <= fade::kMaxColours) palette.count = *count;
    return palette;
}

std::string PaletteFileBytes(const Palette& palette) {
    PaletteRecord record = InitialRecord();
    FillRecord(record, palette);
    return QuoteItem(BuildFileText(record));
}

PaletteFileContents ReadPaletteFile(std::string_view bytes) {
    PaletteRecord record = InitialRecord();
    const std::size_t lines = SplitIntoSlots(ReadItems(bytes), record);
    PaletteFileContents contents;
    contents.palette = ApplyRecord(record, Palette{});
    contents.anyValue =
        std::any_of(record.begin(), record.begin() + lines,
                    [](const std::string& slot) { return SlotValue(slot).has_value(); });
    return contents;
}

}  // namespace tintwell::palette
