// The tintwell-fade command: fades text from the command line or standard input.
#pragma once

#include <string>
#include <vector>

#include "platform/file_store.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/options.h"

namespace tintwell::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// What the command takes from its surroundings besides arguments and streams.
struct CommandEnvironment {
    std::string colorTerm;                    // $COLORTERM ("truecolor", "24bit", ...)
    std::vector<std::string> paletteFolders;  // where shipped palettes are, first first
    platform::FileStore* files = nullptr;     // palette files (--palette FILE, --save)
    Shell shell = Shell::kPosix;              // "/?" and the help's quotes
    bool outputIsTerminal = false;            // standard output shows on a terminal
    bool inputIsTerminal = false;             // standard input is typed (a terminal or console)
};

// Runs the command with its arguments (UTF-8, without the program name).
// Reads standard input only when fading without TEXT; returns the exit status.
int RunFadeCommand(const std::vector<std::string>& args, ByteInput& in, ByteOutput& out,
                   ByteOutput& err, const CommandEnvironment& environment);

}  // namespace tintwell::tools
