// The command's options: what the arguments ask for, and the usage text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fade/fade.h"
#include "tools/tintwell-fade/colour_space.h"
#include "tools/tintwell-fade/formats/formats.h"

namespace tintwell::tools {

enum class Encoding { kUtf8, kCp1252 };

// Lines longer than this many bytes of input are skipped (--max-line).
inline constexpr std::size_t kDefaultMaxLine = 16u << 20;

struct Options {
    enum class Action { kFade, kSave, kHelp, kVersion, kListPalettes };
    Action action = Action::kFade;
    std::vector<fade::ColorRef> colours;               // --colors
    std::optional<std::string> palette;                // --palette NAME or FILE
    std::optional<std::string> savePath;               // --save FILE
    std::optional<int> count;                          // --count
    const FormatRow* format = &FormatTable().front();  // --format
    bool formatGiven = false;
    std::optional<fade::ColorRef> background;   // --background (html)
    std::optional<Template> characterTemplate;  // --template
    bool whole = false;                         // --whole
    Encoding encoding = Encoding::kUtf8;
    ColourSpace space = ColourSpace::kRgb;  // --space
    std::size_t maxLine = kDefaultMaxLine;
    std::vector<std::string> words;  // TEXT
    bool textGiven = false;
};

// The habits of the shell the command is started from: Windows' cmd.exe
// asks for help with "/?" and groups words with double quotes only.
enum class Shell { kPosix, kWindows };

struct UsageError {
    std::string message;
};

// Reads the arguments (without the program name). Options and words may
// come in any order; "--name=value" and "--name value" are the same; "--"
// ends the options. Under Windows' shell "/?" (before "--") asks for help too.
std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args,
                                                 Shell shell = Shell::kPosix);

// The values --space takes.
struct SpaceName {
    std::string_view name;
    ColourSpace space;
};
std::span<const SpaceName> SpaceNames();

// Every option by its long name ("--whole") and whether it takes a value.
struct OptionName {
    std::string_view name;
    bool takesValue;
};
std::vector<OptionName> OptionNames();

// The help as shown to a user of shell: its examples quoted as that shell
// quotes (double quotes for Windows).
std::string UsageText(Shell shell);

}  // namespace tintwell::tools
