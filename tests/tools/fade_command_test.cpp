// Tests of the tintwell-fade command: options, streaming, formats and errors.
#include "tools/tintwell-fade/fade_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "fade/fade.h"
#include "palette/palette_format.h"
#include "tests/palette/palette_test_data.h"
#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result RunCommand(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunFadeCommand(args, in, out, err);
    return {status, out.str(), err.str()};
}

std::string Markup(std::u16string text) { return EncodeUtf8(text); }

// Runs a command that must fail with status and one line on standard error
// that mentions the problem, writing nothing to standard output.
void ExpectOneLineError(const std::vector<std::string>& args, int status,
                        const std::string& mentions) {
    SCOPED_TRACE(mentions);
    const auto r = RunCommand(args, "ignored\n");
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST(FadeCommand, TextArgumentsAreOneLine) {
    const auto r = RunCommand({"--colors", "#FF0000,#0000ff", "ab", "c"});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, Markup(fade::FadeLine2(0x0000FF, 0xFF0000, u"ab c")) + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(FadeCommand, StandardInputLineByLineWithCountAndCrLf) {
    const auto r = RunCommand({"--colors=000000,FFFFFF,000000,ff00ff", "--count", "3"},
                              "abcde\r\n\ncaf\xC3\xA9\nlast");
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const auto fade3 = [](std::u16string line) {
        return Markup(fade::FadeLine3(0, 0xFFFFFF, 0, line)) + "\n";
    };
    EXPECT_EQ(r.out, fade3(u"abcde") + "\n" + fade3(u"café") + fade3(u"last"));
}

TEST(FadeCommand, EightColoursMatchTheEngine) {
    const auto r =
        RunCommand({"--colors", "010203,040506,070809,0A0B0C,0D0E0F,101112,131415,161718"},
                   "The quick brown fox\n");
    const fade::ColorRef c[] = {0x030201, 0x060504, 0x090807, 0x0C0B0A,
                                0x0F0E0D, 0x121110, 0x151413, 0x181716};
    EXPECT_EQ(r.out, Markup(fade::FadeLine(c, u"The quick brown fox")) + "\n");
}

TEST(FadeCommand, AnsiAndHtmlPreviews) {
    const auto ansi = RunCommand({"--colors", "FF0000,0000FF", "--format", "ansi", "ab"});
    EXPECT_EQ(ansi.out, "\x1b[38;2;128;0;128ma\x1b[38;2;0;0;255mb\x1b[0m\n");

    const auto html = RunCommand({"--colors", "FF0000,0000FF", "--format", "html"}, "<&>\"\n");
    EXPECT_EQ(html.status, kExitOk);
    EXPECT_NE(html.out.find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_NE(html.out.find("<span style=\"color:#BF0040\">&lt;</span>"), std::string::npos);
    EXPECT_NE(html.out.find("&amp;"), std::string::npos);
    EXPECT_NE(html.out.find("<span style=\"color:#0000FF\">&quot;</span>"), std::string::npos);
    EXPECT_NE(html.out.find("</html>"), std::string::npos);
}

TEST(FadeCommand, UsageErrorsExitTwoWithOneLine) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--colours", "FF0000,00FF00"}, "unknown option '--colours'"},
        {{"--colors", "FF0000"}, "2 to 8 colours"},
        {{"--colors", "FF0000,00FF00,0000FF,1,2,3,4,5,6"}, "malformed colour '1'"},
        {{"--colors", "FF0000,GG0000"}, "malformed colour 'GG0000'"},
        {{"--colors", "FF0000,00FF00", "--count", "3"}, "more than the 2 colours"},
        {{"--colors", "FF0000,00FF00", "--count", "9"}, "from 2 to 8"},
        {{"--colors", "FF0000,00FF00", "--format", "rtf"}, "unknown format"},
        {{"hello"}, "--colors is required"},
        {{"--colors"}, "needs a value"},
    };
    for (const auto& c : cases) ExpectOneLineError(c.args, kExitUsage, c.mentions);
}

TEST(FadeCommand, InvalidUtf8NamesTheLineAndWritesNothingForIt) {
    const auto r = RunCommand({"--colors", "FF0000,00FF00"},
                              "good\nba\xFF"
                              "d\nnever\n");
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_EQ(r.out, Markup(fade::FadeLine2(0xFF, 0xFF00, u"good")) + "\n");
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

TEST(FadeCommand, HelpShowsUsageWithExamples) {
    const auto r = RunCommand({"--help"});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_NE(r.out.find("usage: tintwell-fade --colors LIST"), std::string::npos);
    EXPECT_NE(r.out.find("Examples:"), std::string::npos);
}

TEST(FadeCommand, HelpShowsThePaletteFileOptions) {
    const auto r = RunCommand({"--help"});
    EXPECT_NE(r.out.find("tintwell-fade --palette FILE"), std::string::npos);
    EXPECT_NE(r.out.find("--save FILE"), std::string::npos);
}

// Palette files in a scratch folder of their own.
class FadeCommandFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tintwell-command-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string pathOf(const std::string& name) const { return (folder / name).string(); }
    std::string contentOf(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    std::filesystem::path folder;
};

TEST_F(FadeCommandFiles, SaveWritesThePaletteFileAndNothingElse) {
    std::istringstream in("never read\n");
    std::ostringstream out, err;
    const int status =
        RunFadeCommand({"--colors", "FF0000,FF8000,FFFF00,00FF00,0080FF,0000FF,8000FF,FFFFFF",
                        "--count", "3", "--save", pathOf("example.fad")},
                       in, out, err);
    EXPECT_EQ(status, kExitOk);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(in.tellg(), 0);
    EXPECT_EQ(contentOf("example.fad"), palette::testdata::kExampleFile);

    // Fewer colours: the rest black, the count the number of colours; an
    // existing file is replaced whole.
    write("two.fad", std::string(500, 'x'));
    ASSERT_EQ(RunCommand({"--save", pathOf("two.fad"), "--colors", "#0A141E,28323C"}).status,
              kExitOk);
    palette::PaletteRecord record = palette::InitialRecord();
    palette::FillRecord(record, std::array<fade::ColorRef, 8>{0x1E140A, 0x3C3228}, 2);
    EXPECT_EQ(contentOf("two.fad"), palette::QuoteItem(palette::BuildFileText(record)));
}

TEST_F(FadeCommandFiles, PaletteFadesWithItsColoursAndItsCount) {
    write("example.fad", palette::testdata::kExampleFile);
    const auto& c = palette::testdata::kExampleColours;

    const auto three = RunCommand({"--palette", pathOf("example.fad"), "hello", "world"});
    EXPECT_EQ(three.status, kExitOk) << three.err;
    EXPECT_EQ(three.out, Markup(fade::FadeLine3(c[0], c[1], c[2], u"hello world")) + "\n");

    const auto eight =
        RunCommand({"--palette=" + pathOf("example.fad"), "--count", "8"}, "a line\n");
    EXPECT_EQ(eight.out, Markup(fade::FadeLine(c, u"a line")) + "\n");

    // A short file opens as in a freshly started program: the other swatches
    // black and the count 2.
    write("six.fad", "\"10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n\"\r\n");
    const auto six = RunCommand({"--palette", pathOf("six.fad"), "abc"});
    EXPECT_EQ(six.out, Markup(fade::FadeLine2(0x1E140A, 0x3C3228, u"abc")) + "\n");
}

TEST_F(FadeCommandFiles, UnreadableOrUnwritableFileExitsOneWithOneLine) {
    const struct {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--palette", pathOf("missing.fad"), "text"},
         "cannot read '" + pathOf("missing.fad") + "'"},
        {{"--palette", pathOf(""), "text"}, "cannot read"},
        {{"--colors", "FF0000,00FF00", "--save", pathOf("no/such/folder.fad")},
         "cannot write '" + pathOf("no/such/folder.fad") + "'"},
        {{"--colors", "FF0000,00FF00", "--save", pathOf("")}, "cannot write"},
    };
    for (const auto& c : cases) ExpectOneLineError(c.args, kExitBadInput, c.mentions);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(FadeCommandFiles, PaletteOptionUsageErrorsExitTwo) {
    const std::string file = pathOf("a.fad");
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--colors", "FF0000,00FF00", "--palette", file}, "--colors and --palette"},
        {{"--palette"}, "--palette needs a value"},
        {{"--colors", "FF0000,00FF00", "--save"}, "--save needs a value"},
        {{"--save", file}, "--colors is required"},
        {{"--palette", file, "--save", file}, "--save takes --colors"},
        {{"--colors", "FF0000,00FF00", "--save", file, "text"}, "--save takes no TEXT"},
        {{"--colors", "FF0000,00FF00", "--save", file, "--format", "ansi"},
         "--save takes no --format"},
        {{"--colors", "FF0000,00FF00", "--save", file, "--count", "3"}, "more than the 2 colours"},
        {{"--palette", file, "--count", "9"}, "from 2 to 8"},
    };
    for (const auto& c : cases) ExpectOneLineError(c.args, kExitUsage, c.mentions);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace tintwell::tools
