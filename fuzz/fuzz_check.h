// What every fuzz target uses to state an invariant: a broken one prints why and crashes.
#pragma once

#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>

namespace tintwell::fuzz {

// Stops the run with a crash that libFuzzer records, after printing what broke.
[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "\n*** invariant broken: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    if (!detail.empty()) {
        std::fprintf(stderr, "    %.*s\n", static_cast<int>(detail.size()), detail.data());
    }
    std::fflush(stderr);
    __builtin_trap();
}

inline void Check(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) Fail(what, detail);
}

// The same with the detail made only when it is needed: detail() gives the text.
template <std::invocable Detail>
void Check(bool holds, std::string_view what, Detail&& detail) {
    if (!holds) Fail(what, detail());
}

// Bytes as C-escaped text, for messages: printable ASCII as is, the rest as \xNN.
inline std::string Escaped(std::string_view bytes, std::size_t most = 200) {
    std::string out;
    for (std::size_t k = 0; k < bytes.size() && k < most; ++k) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (bytes.size() > most) out += "...";
    return out;
}

// UTF-16 units as text for messages: printable ASCII as is, the rest as \uNNNN.
inline std::string Escaped(std::u16string_view units, std::size_t most = 200) {
    std::string out;
    for (std::size_t k = 0; k < units.size() && k < most; ++k) {
        const char16_t u = units[k];
        if (u >= 0x20 && u < 0x7F && u != u'\\') {
            out += static_cast<char>(u);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(u));
            out += hex;
        }
    }
    if (units.size() > most) out += "...";
    return out;
}

}  // namespace tintwell::fuzz
