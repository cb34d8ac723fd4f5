// Tests of the command on console windows, through a recording console: which streams go through
// the console's text, UTF-8 to UTF-16 and back, colour escapes switched on, and the shell's habits.
#include "tools/tintwell-fade/console.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "platform/std/utf8.h"
#include "tests/tools/command_streams.h"
#include "tools/tintwell-fade/fade_command.h"
#include "tools/tintwell-fade/options.h"

namespace tintwell::tools {
namespace {

using platform::stdlib::encodeUtf8;
using testing::MemoryInput;
using testing::MemoryOutput;

// A console that records what is written to each stream and hands out typed lines.
class RecordingConsole final : public Console {
public:
    bool isConsole(StandardStream stream) const override { return consoles.contains(stream); }
    bool writeText(StandardStream stream, std::u16string_view text, std::error_code&) override {
        written[stream] += text;
        writes.emplace_back(text);
        return true;
    }
    std::ptrdiff_t readText(char16_t* units, std::size_t size, std::error_code&) override {
        ++reads;
        if (typed.empty()) return 0;
        std::u16string& line = typed.front();
        const std::size_t n = std::min(size, line.size());
        std::copy_n(line.begin(), n, units);
        line.erase(0, n);
        if (line.empty()) typed.pop_front();
        return static_cast<std::ptrdiff_t>(n);
    }
    bool enableEscapes(StandardStream stream) override {
        escapesAsked.push_back(stream);
        return escapesWork;
    }

    std::set<StandardStream> consoles;
    std::map<StandardStream, std::u16string> written;
    std::vector<std::u16string> writes;
    std::deque<std::u16string> typed;  // one element per line the user enters
    int reads = 0;
    std::vector<StandardStream> escapesAsked;
    bool escapesWork = true;
};

const std::set<StandardStream> kAllConsoles = {StandardStream::kInput, StandardStream::kOutput,
                                               StandardStream::kError};

// The command with the streams main() would give it on a machine with this console.
int RunOn(RecordingConsole& console, std::vector<std::string> args) {
    StandardStreams streams =
        ChooseStreams(console, std::make_unique<MemoryInput>(""), std::make_unique<MemoryOutput>(),
                      std::make_unique<MemoryOutput>());
    CommandEnvironment environment;
    environment.shell = Shell::kWindows;
    return RunFadeCommand(args, *streams.in, *streams.out, *streams.err, environment);
}

TEST(Console, PipesAndFilesStayBytes) {
    RecordingConsole console;  // no stream is a console
    auto in = std::make_unique<MemoryInput>("");
    auto out = std::make_unique<MemoryOutput>();
    auto err = std::make_unique<MemoryOutput>();
    ByteInput* inBytes = in.get();
    ByteOutput* outBytes = out.get();
    ByteOutput* errBytes = err.get();
    const StandardStreams streams =
        ChooseStreams(console, std::move(in), std::move(out), std::move(err));
    EXPECT_EQ(streams.in.get(), inBytes);
    EXPECT_EQ(streams.out.get(), outBytes);
    EXPECT_EQ(streams.err.get(), errBytes);
}

// The issue's own example: the accented letters reach the console as
// characters, not as UTF-8 bytes in its code page.
TEST(Console, FadedTextReachesTheConsoleAsText) {
    RecordingConsole console;
    console.consoles = {StandardStream::kOutput};
    ASSERT_EQ(RunOn(console, {"--colors", "red,blue", "h\xC3\xA9llo w\xC3\xB6rld"}), kExitOk);
    // 11 characters: the first is 255 / 11 = 23.2 from red, #E80017.
    const std::u16string& shown = console.written[StandardStream::kOutput];
    EXPECT_EQ(shown.substr(0, 21), u"<Font Color=#E80017>h");
    EXPECT_NE(shown.find(u">\u00E9<"), shown.npos);
    EXPECT_NE(shown.find(u">\u00F6<"), shown.npos);
    EXPECT_TRUE(console.escapesAsked.empty());  // markup has no escapes
}

// Typed lines are read as text and faded as they come (the input's
// --encoding is for bytes, not typed text); Ctrl+Z ends the input.
TEST(Console, TypedLinesAreText) {
    for (const char* encoding : {"utf-8", "cp1252"}) {
        SCOPED_TRACE(encoding);
        RecordingConsole console;
        console.consoles = kAllConsoles;
        console.typed = {u"h\u00E9\r\n", u"\U0001F600\r\n", u"ab\u001Acd\r\n", u"never read\r\n"};
        ASSERT_EQ(RunOn(console, {"--colors", "red,blue", "--encoding", encoding}), kExitOk);
        const std::u16string& shown = console.written[StandardStream::kOutput];
        EXPECT_EQ(shown,
                  u"<Font Color=#800080>h<Font Color=#0000FF>\u00E9\n"
                  u"<Font Color=#0000FF>\U0001F600\n"
                  u"<Font Color=#800080>a<Font Color=#0000FF>b\n");
        EXPECT_EQ(console.typed.size(), 1u);
    }
}

TEST(Console, AnsiSwitchesEscapesOnOnce) {
    RecordingConsole console;
    console.consoles = kAllConsoles;
    console.typed = {u"one\r\n", u"two\r\n"};
    ASSERT_EQ(RunOn(console, {"--colors", "red,blue", "--format", "ansi24"}), kExitOk);
    EXPECT_EQ(console.escapesAsked, std::vector<StandardStream>{StandardStream::kOutput});
    EXPECT_NE(console.written[StandardStream::kOutput].find(u"\x1B[38;2;"), std::u16string::npos);
    EXPECT_EQ(console.written[StandardStream::kError], u"");
}

// Where the console cannot show escapes, one line says so and points to html;
// the same happens when standard error is a file.
TEST(Console, ConsoleWithoutEscapesSaysSoOnce) {
    for (const bool errorIsConsole : {true, false}) {
        SCOPED_TRACE(errorIsConsole ? "error on the console" : "error to a file");
        RecordingConsole console;
        console.escapesWork = false;
        console.consoles = {StandardStream::kInput, StandardStream::kOutput};
        if (errorIsConsole) console.consoles.insert(StandardStream::kError);
        console.typed = {u"one\r\n", u"two\r\n"};
        auto err = std::make_unique<MemoryOutput>();
        MemoryOutput* errBytes = err.get();
        StandardStreams streams = ChooseStreams(console, std::make_unique<MemoryInput>(""),
                                                std::make_unique<MemoryOutput>(), std::move(err));
        CommandEnvironment environment;
        const std::vector<std::string> args = {"--colors", "red,blue", "--format", "ansi256"};
        ASSERT_EQ(RunFadeCommand(args, *streams.in, *streams.out, *streams.err, environment),
                  kExitOk);
        const std::string warning =
            errorIsConsole ? encodeUtf8(console.written[StandardStream::kError]) : errBytes->text;
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        EXPECT_NE(warning.find("--format html"), std::string::npos) << warning;
    }
}

// A character cut between two writes of the output buffer is joined; bytes
// that are not UTF-8 show as U+FFFD; a write never ends inside a pair.
TEST(Console, OutputConversion) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    for (std::size_t split = 0; split <= text.size(); ++split) {
        SCOPED_TRACE(split);
        RecordingConsole console;
        ConsoleOutput out(console, StandardStream::kOutput, nullptr);
        std::error_code error;
        ASSERT_TRUE(out.write(text.substr(0, split), error));
        ASSERT_TRUE(out.write(text.substr(split), error));
        EXPECT_EQ(console.written[StandardStream::kOutput], u"a\u00E9\u20AC\U0001F600z");
    }
    RecordingConsole console;
    ConsoleOutput out(console, StandardStream::kOutput, nullptr);
    std::error_code error;
    ASSERT_TRUE(out.write("x\xFFy\xC3(", error));
    EXPECT_EQ(console.written[StandardStream::kOutput], u"x\uFFFDy\uFFFD(");

    console.writes.clear();
    std::string many = "a";
    for (std::size_t k = 0; k < ConsoleOutput::kMaxWrite; ++k) many += "\xF0\x9F\x98\x80";
    ASSERT_TRUE(out.write(many, error));
    ASSERT_GT(console.writes.size(), 1u);
    for (const std::u16string& piece : console.writes) {
        EXPECT_LE(piece.size(), ConsoleOutput::kMaxWrite);
        EXPECT_NE(piece.back() & 0xFC00, 0xD800);
    }
}

// cmd.exe's habits on Windows: "/?" is help, and the examples use double
// quotes. Elsewhere "/?" is text (a POSIX shell passes it as a word).
TEST(Console, WindowsShellHabits) {
    const std::string help = UsageText(Shell::kWindows);
    std::size_t examples = 0;
    for (std::size_t at = help.find("\n  tintwell-fade "); at != help.npos;
         at = help.find("\n  tintwell-fade ", at + 1)) {
        const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
        SCOPED_TRACE(line);
        ++examples;
        EXPECT_EQ(line.find('\''), line.npos);
        EXPECT_EQ(std::count(line.begin(), line.end(), '"') % 2, 0);
    }
    EXPECT_GE(examples, 5u);
    EXPECT_NE(help.find("\"rainbow line\""), help.npos);
    EXPECT_NE(UsageText(Shell::kPosix).find("'rainbow line'"), std::string::npos);
    // In cmd.exe a single-quoted '&...' does not group and the & splits the command.
    EXPECT_NE(help.find("\"&#x{hex}{char}\""), help.npos);
    EXPECT_EQ(help.find("'&"), help.npos);
    EXPECT_NE(UsageText(Shell::kPosix).find("'&#x{hex}{char}'"), std::string::npos);

    const auto action = [](std::vector<std::string> args, Shell shell) {
        const auto parsed = ParseArguments(args, shell);
        const auto* options = std::get_if<Options>(&parsed);
        return options != nullptr ? options->action : Options::Action::kSave;
    };
    EXPECT_EQ(action({"/?"}, Shell::kWindows), Options::Action::kHelp);
    EXPECT_EQ(action({"--colors", "red,blue", "/?"}, Shell::kWindows), Options::Action::kHelp);
    EXPECT_EQ(action({"--colors", "red,blue", "--", "/?"}, Shell::kWindows),
              Options::Action::kFade);
    EXPECT_EQ(action({"--colors", "red,blue", "/?"}, Shell::kPosix), Options::Action::kFade);

    RecordingConsole console;
    console.consoles = {StandardStream::kOutput};
    ASSERT_EQ(RunOn(console, {"/?"}), kExitOk);
    EXPECT_EQ(encodeUtf8(console.written[StandardStream::kOutput]), help);
}

}  // namespace
}  // namespace tintwell::tools
