// Entry point of tintwell-fade: hands the arguments and the standard streams to the command.
#include <iostream>
#include <string>
#include <vector>

#include "tools/tintwell-fade/fade_command.h"
#include "tools/tintwell-fade/utf8.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

// Windows gives the arguments as UTF-16; the streams carry UTF-8 bytes untranslated.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg(argv[i]);
        args.push_back(tintwell::tools::EncodeUtf8(std::u16string(arg.begin(), arg.end())));
    }
    return tintwell::tools::RunFadeCommand(args, std::cin, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tintwell::tools::RunFadeCommand(args, std::cin, std::cout, std::cerr);
}
#endif
