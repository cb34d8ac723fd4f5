// The command's palettes: the shipped ones found by name in the folders the command is given, and
// palette files read for --palette and written for --save.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palette/palette.h"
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

// Why a palette could not be read or written, in words for the user.
struct PaletteProblem {
    std::string message;
};

// What is wrong with a palette file's bytes for the command, which uses a
// palette only whole: no value when each of its 25 values is a number (as
// the program reads them), every component 0..255 and the count 2..8.
// The program itself reads any file with its documented fallback (a swatch
// or the count that is not a number keeps what it had); the command starts
// from nothing, has nothing to fall back on, and refuses instead of fading
// in black.
std::optional<std::string> PaletteFileDamage(std::string_view bytes);

// --palette: a palette file by its path, or a shipped palette by its name.
// A name without a folder is first looked for where the user is, then among
// the shipped palettes. The palette, or the problem (the file cannot be read,
// is damaged or is no palette file).
std::variant<palette::Palette, PaletteProblem> LoadPalette(const std::string& nameOrPath,
                                                           const std::vector<std::string>& folders,
                                                           platform::FileStore& files);

// --save: writes the palette file for palette at path (UTF-8); the problem
// when it could not be written (any file already there is then unchanged).
std::optional<PaletteProblem> SavePalette(const std::string& path, const palette::Palette& palette,
                                          platform::FileStore& files);

}  // namespace tintwell::tools
