// The driver's line format: words split on spaces and tabs, with double quotes for texts.
//
// A word, or any part of one, written in double quotes keeps its spaces and
// tabs; inside quotes \" \\ \t \n \r stand for those characters. Outside
// quotes a backslash is an ordinary character (Windows paths need no
// quoting). tests/e2e/wine_harness.py splits and quotes by the same rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell::e2e::driver {

// The words of a line; no value when a quote is left open.
inline std::optional<std::vector<std::string>> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t n = 0; n < line.size(); ++n) {
        const char c = line[n];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && n + 1 < line.size()) {
                const char next = line[++n];
                word += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '"') {
                quoted = true;
            } else {
                word += c;
            }
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(word);
    return words;
}

// The word as written on a line: as it is when that reads back the same,
// else in double quotes.
inline std::string quoteWord(std::string_view word) {
    bool plain = !word.empty();
    for (const char c : word) {
        if (c == ' ' || c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            plain = false;
    }
    if (plain) return std::string(word);
    std::string quoted = "\"";
    for (const char c : word) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace tintwell::e2e::driver
