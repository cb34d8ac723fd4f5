// Tests of the table of formats: each row's format writes what the help shows for it, --format
// takes each row and nothing else, and a named template is one row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/command_streams.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/formats/formats.h"

namespace tintwell::tools {
namespace {

using testing::Environment;
using testing::MemoryOutput;
using testing::Result;
using testing::RunCommand;

// The help's line of a row: "    NAME  PURPOSE  EXAMPLE", the example's control bytes shown as
// ESC and ^C; given back with the bytes it stands for.
std::string ExampleInHelp(const std::string& help, const FormatRow& row) {
    const std::string start = "\n    " + std::string(row.name) + " ";
    const std::size_t at = help.find(start);
    if (at == std::string::npos) return "(no line for " + std::string(row.name) + ")";
    const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    const std::size_t purpose = line.find(row.purpose, start.size() - 1);
    if (row.purpose.empty() || purpose == std::string::npos) return "(no purpose in: " + line + ")";
    std::string shown = line.substr(line.find_first_not_of(' ', purpose + row.purpose.size()));
    for (const auto& [visible, byte] : {std::pair{"ESC", "\x1b"}, std::pair{"^C", "\x03"}}) {
        for (std::size_t k; (k = shown.find(visible)) != std::string::npos;) {
            shown.replace(k, std::string(visible).size(), byte);
        }
    }
    return shown;
}

// Each row, run as a user runs it: its output for an 'a' in red is the frame of an empty line
// with the example inside, and the help shows that example on the row's line.
TEST(FormatTable, EachFormatWritesTheExampleItsHelpShows) {
    const std::string help = RunCommand({"--help"}).out;
    ASSERT_FALSE(FormatTable().empty());
    for (const FormatRow& row : FormatTable()) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> args = {"--colors", "red,red", "--format",
                                               std::string(row.name)};
        const Result a = RunCommand(args, "a\n", Environment("truecolor"));
        const Result empty = RunCommand(args, "\n", Environment("truecolor"));
        ASSERT_EQ(a.status, kExitOk) << a.err;
        ASSERT_FALSE(row.example.empty());
        const std::size_t at = a.out.find(row.example);
        ASSERT_NE(at, std::string::npos) << a.out;
        EXPECT_EQ(std::string(a.out).erase(at, row.example.size()), empty.out);
        EXPECT_EQ(ExampleInHelp(help, row), row.example);
        // The help's name is the option's value: no other row answers to it.
        EXPECT_EQ(FindFormat(row.name), &row);
    }
    // The error lists them all, in the table's order.
    const Result unknown = RunCommand({"--colors", "red,blue", "--format", "Markup", "x"});
    EXPECT_EQ(unknown.status, kExitUsage);
    std::string names;
    for (const FormatRow& row : FormatTable()) names += std::string(row.name) + ", ";
    std::string listed = unknown.err.substr(unknown.err.find("' (") + 3);
    listed = listed.substr(0, listed.find(')'));
    listed.replace(listed.rfind(" or "), 4, ", ");
    EXPECT_EQ(listed + ", ", names);
    EXPECT_EQ(FindFormat("Markup"), nullptr);
    EXPECT_EQ(FindFormat(""), nullptr);
}

// A named template is one row holding its text: written as that --template is.
TEST(FormatTable, NamedTemplateIsARow) {
    const FormatRow row{
        .name = "braces", .purpose = "", .example = "", .layout = "{{{hex}}}{char}"};
    const fade::ColorRef colours[] = {0x0000FF, 0xFF0000};
    std::string written[2];
    for (int way = 0; way < 2; ++way) {
        MemoryOutput sink;
        OutputBuffer buffer(sink);
        FormatSettings settings;
        settings.writing = way == 0 ? Writing::kFast : Writing::kReference;
        const auto writer = MakeFormatWriter(row, colours, buffer, settings);
        writer->start();
        writer->fadeLine({"ab", 2});
        writer->finish();
        buffer.flush();
        written[way] = sink.text;
    }
    EXPECT_EQ(written[0], "{800080}a{0000FF}b\n");
    EXPECT_EQ(written[1], written[0]);
}

}  // namespace
}  // namespace tintwell::tools
