// Entry point of tintwell-fade: hands the arguments, the standard streams and the surroundings to
// the command.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/fade_command.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/std/utf8.h"
#include "platform/win32/file_store.h"
#include "platform/win32/program_folder.h"
#include "tools/tintwell-fade/console.h"
#include "tools/tintwell-fade/win32/console.h"
#else
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/std/file_store.h"
#endif

namespace {

int Run(const std::vector<std::string>& args, tintwell::platform::FileStore& files,
        std::vector<std::string> paletteFolders, tintwell::tools::ByteInput& in,
        tintwell::tools::ByteOutput& out, tintwell::tools::ByteOutput& err,
        tintwell::tools::Shell shell, bool inputIsTerminal, bool outputIsTerminal) {
    tintwell::tools::CommandEnvironment environment;
    if (const char* colorTerm = std::getenv("COLORTERM")) environment.colorTerm = colorTerm;
    environment.paletteFolders = std::move(paletteFolders);
    environment.files = &files;
    environment.shell = shell;
    environment.inputIsTerminal = inputIsTerminal;
    environment.outputIsTerminal = outputIsTerminal;
    return tintwell::tools::RunFadeCommand(args, in, out, err, environment);
}

}  // namespace

#ifdef _WIN32
// Windows gives the arguments as UTF-16; pipes and files carry UTF-8 bytes untranslated, console
// windows their own UTF-16 text. The shipped palettes are in the fades folder beside the
// program, as the release zip holds them.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const auto utf8 = [](std::wstring_view text) {
        return tintwell::platform::stdlib::encodeUtf8(std::u16string(text.begin(), text.end()));
    };
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i]));
    std::vector<std::string> folders;
    if (const auto here = tintwell::platform::win32::programFolder()) {
        folders.push_back(utf8(*here) + "\\fades");
    }
    tintwell::platform::win32::FileStore files;
    namespace tools = tintwell::tools;
    tools::win32::Win32Console console;  // puts the console back as it was when it goes
    const tools::StandardStreams streams = tools::ChooseStreams(
        console, std::make_unique<tools::FdInput>(0), std::make_unique<tools::FdOutput>(1),
        std::make_unique<tools::FdOutput>(2));
    return Run(args, files, folders, *streams.in, *streams.out, *streams.err,
               tools::Shell::kWindows, console.isConsole(tools::StandardStream::kInput),
               console.isConsole(tools::StandardStream::kOutput));
}
#else
// The shipped palettes are beside the program (the build leaves them in bin/fades), then where
// `cmake --install` puts them relative to the program and at the prefix it was built for.
int main(int argc, char** argv) {
    // Past a file-size limit a write then fails with EFBIG, which the command names and ends
    // with status 1, rather than the process being killed mid-line by SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    namespace fs = std::filesystem;
    std::vector<std::string> folders;
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argc > 0) program = fs::absolute(argv[0], ec);
    if (!ec && program.has_parent_path()) {
        const fs::path here = program.parent_path();
        folders.push_back((here / "fades").string());
        folders.push_back(
            (here / ".." / "share" / "tintwell" / "fades").lexically_normal().string());
    }
#ifdef TINTWELL_INSTALL_DATADIR
    folders.push_back(std::string(TINTWELL_INSTALL_DATADIR) + "/tintwell/fades");
#endif
    tintwell::platform::stdlib::StdFileStore files;
    tintwell::tools::FdInput in(0);
    tintwell::tools::FdOutput out(1);
    tintwell::tools::FdOutput err(2);
    // Kept: "/?" is text here, an ordinary word to a POSIX shell.
    return Run(std::vector<std::string>(argv + 1, argv + argc), files, folders, in, out, err,
               tintwell::tools::Shell::kPosix, isatty(0) != 0, isatty(1) != 0);
}
#endif
