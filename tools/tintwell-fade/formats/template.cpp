// --template: the pattern of any other dialect, read from its text.
#include "tools/tintwell-fade/formats/template.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {

std::variant<Template, TemplateError> ParseTemplate(std::string_view text) {
    Utf8Error error;
    if (!CountUtf8(text, &error)) {
        return TemplateError{"--template is not valid UTF-8 (byte " +
                             std::to_string(error.offset + 1) + ")"};
    }
    if (text.size() > kMaxTemplateBytes) {
        return TemplateError{"--template is longer than " + std::to_string(kMaxTemplateBytes) +
                             " bytes"};
    }
    static constexpr std::pair<std::string_view, Template::Field> kFields[] = {
        {"{hex}", Template::Field::kHex},        {"{r}", Template::Field::kRed},
        {"{g}", Template::Field::kGreen},        {"{b}", Template::Field::kBlue},
        {"{char}", Template::Field::kCharacter},
    };
    // The position (a character's, from 1) of byte at.
    const auto position = [&](std::size_t at) {
        return std::to_string(*CountUtf8(text.substr(0, at)) + 1);
    };
    Template result;
    std::string literal;
    const auto endLiteral = [&] {
        if (!literal.empty()) result.pieces.push_back({Template::Field::kText, literal});
        literal.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("{{") || rest.starts_with("}}")) {
            literal += rest[0];
            at += 2;
            continue;
        }
        if (rest[0] == '}') {
            return TemplateError{"--template: a '}' at position " + position(at) +
                                 " closes nothing (write '}}' for a literal brace)"};
        }
        if (rest[0] != '{') {
            literal += rest[0];
            ++at;
            continue;
        }
        const std::size_t close = rest.find('}');
        if (close == std::string_view::npos) {
            return TemplateError{"--template: the '{' at position " + position(at) +
                                 " is not closed (write '{{' for a literal brace)"};
        }
        const std::string_view name = rest.substr(0, close + 1);
        const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const auto& f) { return f.first == name; });
        if (field == std::end(kFields)) {
            return TemplateError{"--template: unknown field '" + std::string(name) +
                                 "' at position " + position(at) +
                                 " ({hex}, {r}, {g}, {b} or {char}; '{{' for a literal brace)"};
        }
        endLiteral();
        result.pieces.push_back({field->second, {}});
        at += name.size();
    }
    endLiteral();
    return result;
}

}  // namespace tintwell::tools
