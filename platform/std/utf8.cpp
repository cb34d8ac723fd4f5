// UTF-8 decoding and encoding (see utf8.h).
#include "platform/std/utf8.h"

#include "platform/std/utf16.h"

namespace tintwell::platform::stdlib {
namespace {

// The range the byte after lead must be in (Table 3-7 of the Unicode
// Standard): narrower after E0 (no overlong form), ED (no surrogate), F0 (no
// overlong form) and F4 (nothing above U+10FFFF); 80..BF after the others.
struct ByteRange {
    unsigned char low = 0x80, high = 0xBF;
};
ByteRange SecondByteRange(unsigned char lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF};
        case 0xED:
            return {0x80, 0x9F};
        case 0xF0:
            return {0x90, 0xBF};
        case 0xF4:
            return {0x80, 0x8F};
        default:
            return {};
    }
}

void appendUnits(char32_t c, std::u16string& out) {
    if (c >= 0x10000) {
        out += highSurrogateOf(c);
        out += lowSurrogateOf(c);
    } else {
        out += static_cast<char16_t>(c);
    }
}

}  // namespace

Utf8Step decodeUtf8Step(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = utf8SequenceLength(lead);
    if (length == 0) return {std::nullopt, 1};
    char32_t c = lead & (0x7Fu >> (length - 1));  // the lead's bits after its length bits
    for (std::size_t k = 1; k < length; ++k) {
        const ByteRange range = k == 1 ? SecondByteRange(lead) : ByteRange{};
        if (k == bytes.size()) return {std::nullopt, k};
        const auto byte = static_cast<unsigned char>(bytes[k]);
        if (byte < range.low || byte > range.high) return {std::nullopt, k};
        c = c << 6 | (byte & 0x3Fu);
    }
    return {c, length};
}

std::optional<std::u16string> decodeUtf8(std::string_view bytes, Utf8Error* error) {
    std::u16string out;
    out.reserve(bytes.size());  // never more units than bytes
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Step step = decodeUtf8Step(bytes.substr(at));
        if (!step.character) {
            if (error != nullptr) error->offset = at;
            return std::nullopt;
        }
        appendUnits(*step.character, out);
        at += step.length;
    }
    return out;
}

std::u16string decodeUtf8Lenient(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Step step = decodeUtf8Step(bytes.substr(at));
        appendUnits(step.character.value_or(U'\uFFFD'), out);
        at += step.length;
    }
    return out;
}

std::size_t utf8UnfinishedTail(std::string_view bytes) {
    // A sequence is at most 4 bytes, so an unfinished one starts in the last 3.
    const std::size_t from = bytes.size() < 3 ? 0 : bytes.size() - 3;
    for (std::size_t at = from; at < bytes.size(); ++at) {
        const std::string_view tail = bytes.substr(at);
        const Utf8Step step = decodeUtf8Step(tail);
        // Cut short exactly at the end: its bytes so far are all well-formed.
        if (!step.character && step.length == tail.size() &&
            utf8SequenceLength(static_cast<unsigned char>(tail[0])) > tail.size()) {
            return tail.size();
        }
    }
    return 0;
}

void appendCodePoint(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<char16_t> surrogateAt(std::string_view bytes) {
    if (bytes.size() < 3) return std::nullopt;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // ED A0 80 .. ED BF BF: the lead E0..EF's form with a second byte A0..BF.
    if (byte(0) != 0xED || byte(1) < 0xA0 || byte(1) > 0xBF || (byte(2) & 0xC0) != 0x80) {
        return std::nullopt;
    }
    return static_cast<char16_t>(0xD000 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
}

std::string encodeUtf8(std::u16string_view text) {
    std::string out(text.size() * 3 + 4, '\0');  // putUtf8 stores 4 bytes
    char* to = out.data();
    for (std::size_t i = 0; i < text.size();) {
        const bool pair =
            isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
        to = putUtf8(to, text.data() + i, pair ? 2 : 1);
        i += pair ? 2 : 1;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

}  // namespace tintwell::platform::stdlib
