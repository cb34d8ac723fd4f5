// The palettes shipped with Tintwell: found by name in the folders the command is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_store.h"

namespace tintwell::tools {

// The names (file names without ".fad") of the palettes in the folders, each
// once, in alphabetical order.
std::vector<std::string> ListPalettes(const std::vector<std::string>& folders,
                                      platform::FileStore& files);

// The path of the shipped palette called name ("rainbow" or "rainbow.fad"),
// from the first folder that has it; no value when none has.
std::optional<std::string> FindPalette(std::string_view name,
                                       const std::vector<std::string>& folders,
                                       platform::FileStore& files);

// Whether text names a file by a path (it holds a folder separator) rather
// than a shipped palette by name.
bool IsPath(std::string_view text);

}  // namespace tintwell::tools
