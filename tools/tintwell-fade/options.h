// The command's options: what the arguments ask for, and the usage text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fade/fade.h"

namespace tintwell::tools {

enum class FormatChoice { kMarkup, kAnsi, kAnsi24, kAnsi256, kHtml };
enum class Encoding { kUtf8, kCp1252 };

// Lines longer than this many bytes of input are skipped (--max-line).
inline constexpr std::size_t kDefaultMaxLine = 16u << 20;

struct Options {
    enum class Action { kFade, kSave, kHelp, kVersion, kListPalettes };
    Action action = Action::kFade;
    std::vector<fade::ColorRef> colours;  // --colors
    std::optional<std::string> palette;   // --palette NAME or FILE
    std::optional<std::string> savePath;  // --save FILE
    std::optional<int> count;             // --count
    FormatChoice format = FormatChoice::kMarkup;
    bool formatGiven = false;
    std::optional<fade::ColorRef> background;  // --background (html)
    Encoding encoding = Encoding::kUtf8;
    std::size_t maxLine = kDefaultMaxLine;
    std::vector<std::string> words;  // TEXT
    bool textGiven = false;
};

struct UsageError {
    std::string message;
};

// Reads the arguments (without the program name). Options and words may
// come in any order; "--name=value" and "--name value" are the same; "--"
// ends the options.
std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args);

// The text of --help.
extern const std::string_view kUsage;

}  // namespace tintwell::tools
