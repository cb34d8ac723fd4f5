// Tests of the palette save and open commands through the fake dialog, file store and settings
// store.
#include "palette/palette_files.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/fake/colour_chooser.h"
#include "platform/fake/file_dialog.h"
#include "platform/fake/file_store.h"
#include "platform/fake/settings_store.h"
#include "tests/palette/palette_test_data.h"

namespace tintwell::palette {
namespace {

using platform::fake::FakeFileDialog;

constexpr std::u16string_view kFile = u"C:\\Tintwell\\fades\\mine.fad";

// The palette file of 25 lines (slot texts) as the program writes it.
std::string FileOfLines(std::initializer_list<std::string> lines) {
    std::string text = "\"";
    for (const std::string& line : lines) text += line + "\r\n";
    return text + "\"\r\n";
}

class PaletteFilesTest : public ::testing::Test {
protected:
    std::array<ColorRef, 8> swatches() const {
        std::array<ColorRef, 8> colours{};
        for (std::size_t k = 0; k < 8; ++k) colours[k] = form.co[k].colour;
        return colours;
    }
    void setSwatches(const std::array<ColorRef, 8>& colours) {
        for (int k = 1; k <= 8; ++k)
            editor.setSwatchColour(k, colours[static_cast<std::size_t>(k - 1)]);
    }
    std::optional<platform::FileError> open(std::u16string_view path = kFile) {
        dialog.answers = {std::u16string(path)};
        return files.Label9_Click();
    }
    std::optional<platform::FileError> save(std::u16string_view path = kFile) {
        dialog.answers = {std::u16string(path)};
        return files.Label8_Click();
    }

    form::Form1 form;
    platform::fake::FakeSettingsStore settings;
    platform::fake::FakeColourChooser chooser;
    FakeFileDialog dialog;
    platform::fake::FakeFileStore store;
    PaletteEditor editor{form, settings, chooser};
    PaletteFiles files{editor, dialog, store, u"C:\\Tintwell"};
};

TEST_F(PaletteFilesTest, SaveThenOpenBringsBackEveryColourAndTheCount) {
    setSwatches(testdata::kExampleColours);
    editor.setColourCount(3);

    ASSERT_EQ(save(), std::nullopt);
    EXPECT_EQ(store.files.at(std::u16string(kFile)), testdata::kExampleFile);

    editor.Label10_Click();
    editor.setColourCount(5);
    settings.writes.clear();
    ASSERT_EQ(open(), std::nullopt);

    EXPECT_EQ(swatches(), testdata::kExampleColours);
    EXPECT_EQ(editor.colourCount(), 3);
    EXPECT_EQ(form.Label3.caption, u"3");
    ASSERT_EQ(settings.writes.size(), 1u);
    EXPECT_EQ(settings.writes[0].value, u"3");

    const FakeFileDialog::Showing save{FakeFileDialog::Kind::kSave, u"C:\\Tintwell\\fades\\",
                                       u"fades (*.fad)|*.fad|"};
    FakeFileDialog::Showing open = save;
    open.kind = FakeFileDialog::Kind::kOpen;
    EXPECT_EQ(dialog.shown, (std::vector<FakeFileDialog::Showing>{save, open}));
    ASSERT_EQ(store.reads.size(), 1u);
    EXPECT_EQ(store.reads[0].maxBytes, kMaxReadBytes);
}

TEST_F(PaletteFilesTest, OpenChangesSwatchesAndCountButNotSlidersPreviewOrSelection) {
    form.HScroll1.setValue(9);  // co1 selected: it and the preview are 9
    store.files[std::u16string(kFile)] = testdata::kExampleFile;

    ASSERT_EQ(open(), std::nullopt);

    EXPECT_EQ(swatches(), testdata::kExampleColours);
    EXPECT_EQ(form.Label3.caption, u"3");
    EXPECT_EQ(form.HScroll1.value(), 9);
    EXPECT_EQ(form.Picture1, 9u);
    EXPECT_TRUE(form.co[0].selected);

    form.HScroll2.setValue(1);  // the next slider move paints the selected swatch again
    EXPECT_EQ(editor.swatchColour(1), 9u + 256);
}

TEST_F(PaletteFilesTest, OddValuesInAFile) {
    std::array<ColorRef, 8> start;
    start.fill(0x010101);
    const struct {
        const char* name;
        std::string file;
        std::array<ColorRef, 8> swatches;
        int count;
    } cases[] = {
        {"count 9 loads the colours and keeps the count",
         FileOfLines({"1", "2", "3", "1", "2", "3",   "1", "2",   "3", "1", "2", "3", "1",
                      "2", "3", "1", "2", "3", "128", "0", "255", "1", "2", "3", "9"}),
         {0x030201, 0x030201, 0x030201, 0x030201, 0x030201, 0x030201, 0xFF0080, 0x030201},
         4},
        {"300 counts as 255, below 0 as 0, a word keeps the swatch",
         FileOfLines({"300", "0", "0", "-5", "7.5", "0", "x", "0", "0", "0", "0", "0", "0",
                      "0",   "0", "0", "0",  "0",   "0", "0", "0", "0", "0", "0", "8"}),
         {0x0000FF, 0x000800, 0x010101, 0, 0, 0, 0, 0},
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSwatches(start);
        editor.setColourCount(4);
        store.files[std::u16string(kFile)] = c.file;
        ASSERT_EQ(open(), std::nullopt);
        EXPECT_EQ(swatches(), c.swatches);
        EXPECT_EQ(editor.colourCount(), c.count);
        EXPECT_EQ(form.Label3.caption, std::u16string(1, static_cast<char16_t>(u'0' + c.count)));
    }
}

TEST_F(PaletteFilesTest, ShortFileTakesTheRestFromTheLastSaveOrKeepsThePalette) {
    const std::string sixLines = "\"10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n\"\r\n";
    store.files[u"six.fad"] = sixLines;
    std::array<ColorRef, 8> marked;
    marked.fill(0x050505);

    // Right after start: the other slots hold placeholders, so co3..co8 and the count stay.
    setSwatches(marked);
    editor.setColourCount(6);
    ASSERT_EQ(open(u"six.fad"), std::nullopt);
    EXPECT_EQ(swatches(), (std::array<ColorRef, 8>{0x1E140A, 0x3C3228, 0x050505, 0x050505, 0x050505,
                                                   0x050505, 0x050505, 0x050505}));
    EXPECT_EQ(editor.colourCount(), 6);

    // After a save, the slots beyond the file hold that save's values.
    setSwatches(testdata::kExampleColours);
    editor.setColourCount(3);
    ASSERT_EQ(save(u"other.fad"), std::nullopt);
    setSwatches(marked);
    editor.setColourCount(6);
    ASSERT_EQ(open(u"six.fad"), std::nullopt);
    std::array<ColorRef, 8> expected = testdata::kExampleColours;
    expected[0] = 0x1E140A;
    expected[1] = 0x3C3228;
    EXPECT_EQ(swatches(), expected);
    EXPECT_EQ(editor.colourCount(), 3);
}

TEST_F(PaletteFilesTest, OpenWithTheCurrentCountStoresNothing) {
    store.files[std::u16string(kFile)] = testdata::kExampleFile;
    editor.setColourCount(3);
    settings.writes.clear();
    ASSERT_EQ(open(), std::nullopt);
    EXPECT_TRUE(settings.writes.empty());
}

TEST_F(PaletteFilesTest, CancelsTouchNoFileAndNoPalette) {
    setSwatches(testdata::kExampleColours);
    editor.setColourCount(3);

    dialog.answers = {u""};
    EXPECT_EQ(files.Label8_Click(), std::nullopt);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(files.record()[24], "3");  // the record is filled before the dialog shows
    EXPECT_EQ(files.record()[0], "255");

    editor.Label10_Click();
    const PaletteRecord record = files.record();
    dialog.answers = {u""};
    EXPECT_EQ(files.Label9_Click(), std::nullopt);
    EXPECT_TRUE(store.reads.empty());
    EXPECT_EQ(swatches(), (std::array<ColorRef, 8>{}));
    EXPECT_EQ(editor.colourCount(), 3);
    EXPECT_EQ(files.record(), record);
}

TEST_F(PaletteFilesTest, NameWithoutExtensionIsUsedAsGiven) {
    ASSERT_EQ(save(u"C:\\Tintwell\\fades\\mine"), std::nullopt);
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0].path, u"C:\\Tintwell\\fades\\mine");
}

TEST_F(PaletteFilesTest, UnreadableFileIsReportedAndChangesNothing) {
    setSwatches(testdata::kExampleColours);
    ASSERT_EQ(save(u"saved.fad"), std::nullopt);
    const PaletteRecord record = files.record();
    editor.Label10_Click();
    store.unreadable.insert(u"locked.fad");

    for (const std::u16string path : {u"missing.fad", u"locked.fad"}) {
        const auto error = open(path);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->path, path);
        EXPECT_EQ(error->kind, path == u"missing.fad" ? platform::FileErrorKind::kOpen
                                                      : platform::FileErrorKind::kRead);
        EXPECT_EQ(swatches(), (std::array<ColorRef, 8>{}));
        EXPECT_EQ(files.record(), record);
    }
}

TEST_F(PaletteFilesTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    store.files[std::u16string(kFile)] = "old";
    store.unwritable.insert(std::u16string(kFile));
    const auto error = save();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, platform::FileErrorKind::kWrite);
    EXPECT_EQ(store.files.at(std::u16string(kFile)), "old");
}

}  // namespace
}  // namespace tintwell::palette
