// Tests of the palette file format: the record, the writer's bytes and the reader's quirks.
#include "palette/palette_format.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tests/palette/palette_test_data.h"

namespace tintwell::palette {
namespace {

std::string WriteBytes(const std::array<fade::ColorRef, 8>& colours, int count) {
    PaletteRecord record = InitialRecord();
    FillRecord(record, Palette{colours, count});
    return QuoteItem(BuildFileText(record));
}

// A palette file whose 24 component lines are 0 and whose count line is count.
std::string FileOfCount(const std::string& count) {
    std::string text = "\"";
    for (int k = 0; k < 24; ++k) text += "0\r\n";
    return text + count + "\r\n\"\r\n";
}

// A record whose slot n holds "sN", to see which slots a read leaves alone.
PaletteRecord MarkedRecord() {
    PaletteRecord record;
    for (std::size_t n = 1; n <= kSlotCount; ++n) record[n - 1] = "s" + std::to_string(n);
    return record;
}

TEST(PaletteFormat, WritesTheExampleByteForByteAndReadsItBack) {
    const std::string bytes = WriteBytes(testdata::kExampleColours, testdata::kExampleCount);
    ASSERT_EQ(bytes.size(), 107u);
    EXPECT_EQ(bytes, testdata::kExampleFile);

    PaletteRecord record = InitialRecord();
    EXPECT_EQ(SplitIntoSlots(ReadItems(bytes), record), 25u);
    for (std::size_t k = 0; k < 8; ++k) {
        const fade::ColorRef c = testdata::kExampleColours[k];
        EXPECT_EQ(SlotValue(record[3 * k]), static_cast<std::int16_t>(c & 0xFF)) << k;
        EXPECT_EQ(SlotValue(record[3 * k + 1]), static_cast<std::int16_t>((c >> 8) & 0xFF)) << k;
        EXPECT_EQ(SlotValue(record[3 * k + 2]), static_cast<std::int16_t>(c >> 16)) << k;
    }
    EXPECT_EQ(SlotValue(record[24]), 3);
}

TEST(PaletteFormat, SizeRunsFrom79To127Bytes) {
    const std::array<fade::ColorRef, 8> black{};
    std::array<fade::ColorRef, 8> white;
    white.fill(0xFFFFFF);
    EXPECT_EQ(WriteBytes(black, 2).size(), 79u);
    EXPECT_EQ(WriteBytes(white, 8).size(), 127u);
}

TEST(PaletteFormat, StartsWithPlaceholderWordsThatAreNoNumbers) {
    const PaletteRecord record = InitialRecord();
    EXPECT_EQ(record[0], "Text1");
    EXPECT_EQ(record[20], "Text21");
    EXPECT_EQ(record[21], "Text22a");
    EXPECT_EQ(record[22], "Text23a");
    EXPECT_EQ(record[23], "Text24a");
    EXPECT_EQ(record[24], "Text24");
    for (const std::string& slot : record) EXPECT_EQ(SlotValue(slot), std::nullopt) << slot;
}

TEST(PaletteFormat, ItemsAreJoinedWithNothingBetween) {
    const struct {
        const char* name;
        std::string content;
        std::string joined;
    } cases[] = {
        {"written file", "\"1\r\n2\r\n\"\r\n", "1\r\n2\r\n"},
        {"no line end after the closing quote", "\"1\r\n2\r\n\"", "1\r\n2\r\n"},
        {"blank lines and spaces after the item", "\"1\r\n\"\r\n\r\n  \r\n\n", "1\r\n"},
        {"comma inside quotes", "\"1,2\r\n\"\r\n", "1,2\r\n"},
        {"comma outside quotes", "\"1\",\"2\"\r\n", "12"},
        {"bare lines run together", "10\r\n20\r\n30\r\n", "102030"},
        {"bare items end at comma, CR or LF", "  a b,c\rd\ne", "a bcde"},
        {"quote never closed", "\"1\r\n2", "1\r\n2"},
        {"text after the closing quote is dropped", "\"1\"xy,\"2\"z\r\n3", "123"},
        {"empty file", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadItems(c.content), c.joined);
    }
}

TEST(PaletteFormat, SplittingFillsTheSlotsItReachesAndKeepsTheRest) {
    std::string thirty;
    for (int line = 1; line <= 30; ++line) thirty += std::to_string(line) + "\r\n";
    std::string twentyThree;
    for (int line = 1; line <= 23; ++line) twentyThree += std::to_string(line) + "\r\n";

    const struct {
        const char* name;
        std::string text;
        std::size_t lines;
        std::vector<std::string> firstSlots;  // slots 1.. after the split
        std::size_t keptFrom;                 // first slot (1-based) still holding its old text
    } cases[] = {
        {"thirty lines: 26 and later ignored", thirty, 25, {"1", "2", "3"}, 26},
        {"three lines", "10\r\n20\r\n30\r\n", 3, {"10", "20", "30"}, 4},
        {"empty text is one empty line", "", 1, {""}, 2},
        {"no line end: one line", "10, 20", 1, {"10, 20"}, 2},
        {"lone CR ends a line but the CR LF ends the step", "a\rb\r\nc\r\n", 2, {"a", "c"}, 3},
        {"LF-only line ends make no lines", "10\n20\n", 0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteRecord record = MarkedRecord();
        EXPECT_EQ(SplitIntoSlots(c.text, record), c.lines);
        for (std::size_t n = 0; n < c.firstSlots.size(); ++n) EXPECT_EQ(record[n], c.firstSlots[n]);
        for (std::size_t n = c.keptFrom; n <= kSlotCount; ++n) {
            EXPECT_EQ(record[n - 1], "s" + std::to_string(n));
        }
    }

    PaletteRecord record = MarkedRecord();
    SplitIntoSlots(thirty, record);
    EXPECT_EQ(record[24], "25");

    // Lines 24 and 25 end only at a CR LF; without one the slot keeps its text.
    record = MarkedRecord();
    EXPECT_EQ(SplitIntoSlots(twentyThree + "x\ry\n", record), 25u);
    EXPECT_EQ(record[22], "23");
    EXPECT_EQ(record[23], "s24");
    EXPECT_EQ(record[24], "s25");
    record = MarkedRecord();
    SplitIntoSlots(twentyThree + "x\ry\r\n", record);
    EXPECT_EQ(record[23], "x\ry");
}

TEST(PaletteFormat, SlotValues) {
    const struct {
        const char* text;
        std::optional<std::int16_t> value;
    } cases[] = {
        {"7", 7},
        {"  7  ", 7},
        {"7.4", 7},
        {"+7", 7},
        {"7.5", 8},
        {"8.5", 8},
        {"6.5", 6},
        {"6.50001", 7},
        {"-7.5", -8},
        {"-0.4", 0},
        {"0.5", 0},
        {"7.", 7},
        {".5", 0},
        {"0000000000255", 255},
        {"300", 300},
        {"32767", 32767},
        {"32767.4", 32767},
        {"-32768", -32768},
        {"-32768.5", -32768},
        {"32768", std::nullopt},
        {"32767.5", std::nullopt},
        {"-32769", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"Text24", std::nullopt},
        {"7a", std::nullopt},
        {"1e2", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"\t7", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(SlotValue(c.text), c.value);
    }
}

// The whole-file functions the command-line companion uses: the same bytes
// as the save command, and a file read as a freshly started program opens it.
TEST(PaletteFormat, WholeFilesAsAFreshProgramReadsThem) {
    const Palette example{testdata::kExampleColours, testdata::kExampleCount};
    EXPECT_EQ(PaletteFileBytes(example), testdata::kExampleFile);
    const PaletteFileContents read = ReadPaletteFile(testdata::kExampleFile);
    EXPECT_EQ(read.palette, example);
    EXPECT_TRUE(read.anyValue);

    const Palette black{};
    const Palette firstSwatch{{0x1E140A, 0, 0, 0, 0, 0, 0, 0}, 2};
    const struct {
        const char* what;
        std::string bytes;
        Palette palette;
        bool anyValue;
    } cases[] = {
        {"empty file", "", black, false},
        {"a text", "Hello, world.\nNo palette here.\n", black, false},
        {"binary", std::string("\0\x01\xFF\xFE\0\0", 6), black, false},
        {"quotes only", "\"\"\r\n", black, false},
        {"one number", "\"7\r\n\"\r\n", black, true},
        {"three lines", "\"10\r\n20\r\n30\r\n\"\r\n", firstSwatch, true},
        {"count 9 ignored", FileOfCount("9"), black, true},
        {"count 5", FileOfCount("5"), Palette{{}, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteFileContents contents = ReadPaletteFile(c.bytes);
        EXPECT_EQ(contents.palette, c.palette);
        EXPECT_EQ(contents.anyValue, c.anyValue);
    }
}

// ApplyRecord keeps what a slot that is no number cannot give.
TEST(PaletteFormat, ApplyingARecordKeepsWhatItsSlotsDoNotGive) {
    PaletteRecord record = InitialRecord();
    record[3] = "300";  // co2 red: clamped to 255
    record[4] = "-5";   // co2 green: clamped to 0
    record[5] = "17";
    record[6] = "1";  // co3: one slot only, the swatch keeps its colour
    record[24] = "8";
    const Palette before{{1, 2, 3, 4, 5, 6, 7, 8}, 3};
    const Palette after = ApplyRecord(record, before);
    EXPECT_EQ(after.colours, (std::array<fade::ColorRef, 8>{1, 0x1100FF, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(after.count, 8);
    // The count takes slot 25 from 2 to 8, ends included; else it stays.
    const struct {
        const char* slot;
        int count;
    } counts[] = {{"2", 2}, {"8", 8}, {"1", 5}, {"9", 5}, {"", 5}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.slot);
        record[24] = c.slot;
        EXPECT_EQ(ApplyRecord(record, Palette{{}, 5}).count, c.count);
    }
}

}  // namespace
}  // namespace tintwell::palette
