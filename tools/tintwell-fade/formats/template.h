// --template: the pattern of any other dialect, read from its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tintwell::tools {

// A --template: the text written for every character, as literal text and fields ({hex}, {r},
// {g}, {b}, {char}).
struct Template {
    enum class Field : std::uint8_t { kText, kHex, kRed, kGreen, kBlue, kCharacter };
    struct Piece {
        Field field;
        std::string text;  // for kText
    };
    std::vector<Piece> pieces;
};

// Longest --template accepted, in bytes.
inline constexpr std::size_t kMaxTemplateBytes = 1024;

// A template that cannot be read: the message names the place (the position of a character,
// from 1).
struct TemplateError {
    std::string message;
};

// Reads a --template: "{hex}" the colour as RRGGBB, "{r}", "{g}", "{b}" its components in
// decimal, "{char}" the character as it is; "{{" and "}}" are literal braces; any other text is
// written as it is.
std::variant<Template, TemplateError> ParseTemplate(std::string_view text);

}  // namespace tintwell::tools
