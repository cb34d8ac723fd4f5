// Strict UTF-8 <-> UTF-16 conversion for the command's input and output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintwell::tools {

// Position (0-based byte offset) of the first byte that is not valid UTF-8:
// overlong forms, surrogates, values above U+10FFFF and cut sequences are
// refused.
struct Utf8Error {
    std::size_t offset = 0;
};

// The UTF-16 form of bytes, or the place of the first invalid byte.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes, Utf8Error* error = nullptr);

// The UTF-8 form of text; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace tintwell::tools
