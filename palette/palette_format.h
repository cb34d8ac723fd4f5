// The palette file format: the 25-slot palette record, the byte-exact writer and the tolerant
// reader.
//
// A palette file is one quoted text item: the red, green and blue of co1..co8
// and the colour count, 25 decimal numbers each followed by CR LF, between
// double quotes, then CR LF. The record is where writer and reader meet:
// saving fills it from the palette, opening fills it from a file and then
// applies it to the palette. Texts are the file's 8-bit text, byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palette/palette.h"

namespace tintwell::palette {

inline constexpr std::size_t kSlotCount = 25;
// Slot 25 (index 24) holds the colour count.
inline constexpr std::size_t kCountSlot = 25;

// Slots 1..25 as indices 0..24: slots 3K-2, 3K-1, 3K are red, green, blue of
// swatch K; slot 25 is the colour count.
using PaletteRecord = std::array<std::string, kSlotCount>;

// The record as the program starts with it: the texts its fields start with,
// Text1..Text21, Text22a, Text23a, Text24a, Text24, none of them a number.
PaletteRecord InitialRecord();

// Fills all 25 slots: the decimal components of the palette's eight colours
// and its count.
void FillRecord(PaletteRecord& record, const Palette& palette);

// The file buffer's text for record: every slot followed by CR LF.
std::string BuildFileText(const PaletteRecord& record);

// The file's bytes for a buffer text: the text as one quoted item, then CR LF.
std::string QuoteItem(std::string_view text);

// The joined text of all items of a file's content, nothing between two
// items. An item is either quoted (everything up to the closing quote, line
// ends included; what follows up to the next comma or line end is dropped)
// or bare (up to the next comma, CR or LF). Spaces and line ends before an
// item are skipped; a quote never closed runs to the end.
std::string ReadItems(std::string_view content);

// Splits buffer text into lines and puts line n into slot n (n = 1..25), the
// way the program always has: lines 1..23 end at a CR, lines 24 and 25 at a
// CR LF (with none left, the slot keeps its text); text not ending in LF
// gets a CR LF first; lines after the 25th are ignored. Gives the number of
// lines reached (0..25); slots beyond it keep their texts.
std::size_t SplitIntoSlots(std::string_view text, PaletteRecord& record);

// A slot's text as a whole number: spaces around it, an optional sign,
// digits with an optional decimal point and fraction; a fraction rounds to
// the nearest, halves to even. No value when the text is anything else or
// the result lies outside -32768..32767.
std::optional<std::int16_t> SlotValue(std::string_view text);

// Applies the whole record to a palette, as the open command does: swatch K
// takes slots 3K-2..3K when all three are numbers (each clamped into
// 0..255), else keeps its colour; the count takes slot 25 when it is 2..8,
// else keeps its value.
Palette ApplyRecord(const PaletteRecord& record, Palette palette);

// --- Whole files, for callers without a record of their own ----------------

// The bytes of the palette file the save command writes for palette.
std::string PaletteFileBytes(const Palette& palette);

// How much of a file an open reads. A palette file is at most 127 bytes and
// the reader ignores everything after the 25th line, so 64 KiB is plenty for
// any file worth reading and bounds what a huge or binary file can cost.
inline constexpr std::size_t kMaxReadBytes = 64 * 1024;

// A palette file's content read as a freshly started program opens it: a
// fresh record, a black palette with the count 2, then the file applied.
struct PaletteFileContents {
    Palette palette;
    // False when not one of the lines the file gave its slots holds a number
    // (a file that is no palette: a text, a binary, an empty file).
    bool anyValue = false;
};
PaletteFileContents ReadPaletteFile(std::string_view bytes);

}  // namespace tintwell::palette
