// Colours as the command takes them: #RRGGBB, RRGGBB, #RGB or a CSS colour name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fade/fade.h"

namespace tintwell::tools {

// A colour given on the command line that could not be read.
struct ColourProblem {
    std::string message;  // e.g. "malformed colour 'grean' (did you mean 'green'?)"
};

// One colour: "#RRGGBB" or "RRGGBB" (red first), "#RGB" (each digit
// doubled), or a CSS colour name in any letter case ("rebeccapurple").
// Spaces around it are ignored. Gives the engine's 0x00BBGGRR.
std::variant<fade::ColorRef, ColourProblem> ParseColour(std::string_view text);

// A comma-separated list of 2 to 8 colours.
std::variant<std::vector<fade::ColorRef>, ColourProblem> ParseColourList(std::string_view list);

// The closest of candidates to word (by edit distance, ignoring letter
// case), when one is close enough to be a likely misspelling.
std::optional<std::string_view> ClosestName(std::string_view word,
                                            const std::vector<std::string_view>& candidates);

}  // namespace tintwell::tools
