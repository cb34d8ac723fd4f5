// The tintwell-fade command: fades text from the command line or standard input.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tintwell::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// Runs the command with its arguments (UTF-8, without the program name).
// Reads standard input only when no TEXT and no --save is given; reads and
// writes palette files (--palette, --save) by the paths given; returns the
// exit status.
int RunFadeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace tintwell::tools
