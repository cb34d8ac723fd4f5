// Entry point of tintwell-fade: hands the arguments, the standard streams and the surroundings to
// the command.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/std/file_store.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/fade_command.h"
#include "tools/tintwell-fade/utf8.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The folder of the running program, or empty when it cannot be told.
fs::path ProgramFolder([[maybe_unused]] const char* argv0) {
    std::error_code ec;
#ifdef _WIN32
    // The C runtime's own copy of the program's full path.
    const fs::path program = fs::path(_wpgmptr != nullptr ? _wpgmptr : L"");
#else
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) program = fs::absolute(argv0, ec);
#endif
    return program.has_parent_path() ? program.parent_path() : fs::path();
}

// Where the shipped palettes are: beside the program (the Windows folder and
// the build tree), then where `cmake --install` puts them relative to the
// program and at the install prefix it was built for.
std::vector<std::string> PaletteFolders(const char* argv0) {
    std::vector<std::string> folders;
    const fs::path here = ProgramFolder(argv0);
    if (!here.empty()) {
        folders.push_back(Utf8Of(here / "fades"));
        folders.push_back(
            Utf8Of((here / ".." / "share" / "tintwell" / "fades").lexically_normal()));
    }
#ifdef TINTWELL_INSTALL_DATADIR
    folders.push_back(std::string(TINTWELL_INSTALL_DATADIR) + "/tintwell/fades");
#endif
    return folders;
}

int Run(const std::vector<std::string>& args, const char* argv0) {
    tintwell::tools::FdInput in(0);
    tintwell::tools::FdOutput out(1);
    tintwell::tools::FdOutput err(2);
    tintwell::platform::stdlib::StdFileStore files;
    tintwell::tools::CommandEnvironment environment;
    if (const char* colorTerm = std::getenv("COLORTERM")) environment.colorTerm = colorTerm;
    environment.paletteFolders = PaletteFolders(argv0);
    environment.files = &files;
    return tintwell::tools::RunFadeCommand(args, in, out, err, environment);
}

}  // namespace

#ifdef _WIN32
// Windows gives the arguments as UTF-16; the streams carry UTF-8 bytes untranslated.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg(argv[i]);
        args.push_back(tintwell::tools::EncodeUtf8(std::u16string(arg.begin(), arg.end())));
    }
    return Run(args, nullptr);
}
#else
int main(int argc, char** argv) {
    return Run(std::vector<std::string>(argv + 1, argv + argc), argc > 0 ? argv[0] : "");
}
#endif
