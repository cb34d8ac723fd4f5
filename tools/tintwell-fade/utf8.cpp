// Strict UTF-8 <-> UTF-16 conversion for the command's input and output.
#include "tools/tintwell-fade/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tintwell::tools {

std::optional<std::u16string> DecodeUtf8(std::string_view bytes, Utf8Error* error) {
    std::u16string out;
    out.reserve(bytes.size());  // never more units than bytes
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = begin + bytes.size();
    for (const unsigned char* p = begin; p != end;) {
        const unsigned char lead = *p;
        const std::size_t length = Utf8SequenceLength(lead);  // 0 for a byte that starts none
        const std::size_t extra = length - 1;
        bool valid = length != 0 && static_cast<std::size_t>(end - p) > extra;
        std::uint32_t cp = valid ? lead & (0x7Fu >> extra) : 0;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            valid = (p[k] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (error != nullptr) error->offset = static_cast<std::size_t>(p - begin);
            return std::nullopt;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        p += extra + 1;
    }
    return out;
}

namespace {

// Whether byte i of s breaks UTF-8, judged from it and the three bytes
// before it alone (zero before the start), so that the checks of all bytes
// are independent and a compiler can make them together: a byte is a
// continuation exactly when a lead byte before it asks for one; no C0, C1 or
// F5..FF; and the second byte after E0, ED, F0 and F4 keeps to its range (no
// overlong form, no surrogate, nothing above U+10FFFF).
inline unsigned Breaks(unsigned char b, unsigned char p1, unsigned char p2, unsigned char p3) {
    const unsigned continuation = (b & 0xC0) == 0x80;
    const unsigned needed = static_cast<unsigned>(p1 >= 0xC0) | static_cast<unsigned>(p2 >= 0xE0) |
                            static_cast<unsigned>(p3 >= 0xF0);
    return (continuation ^ needed) | static_cast<unsigned>(b == 0xC0 || b == 0xC1) |
           static_cast<unsigned>(b >= 0xF5) | (static_cast<unsigned>(p1 == 0xE0) & (b < 0xA0)) |
           (static_cast<unsigned>(p1 == 0xED) & (b > 0x9F)) |
           (static_cast<unsigned>(p1 == 0xF0) & (b < 0x90)) |
           (static_cast<unsigned>(p1 == 0xF4) & (b > 0x8F));
}

}  // namespace

std::optional<std::size_t> CountUtf8(std::string_view bytes, Utf8Error* error) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Most lines are all ASCII: one pass that the compiler vectorises tells.
    unsigned char high = 0;
    for (std::size_t i = 0; i < n; ++i) high |= s[i];
    if (high < 0x80) return n;
    unsigned broken = 0;
    std::size_t continuations = 0;
    const auto at = [&](std::size_t i, std::size_t back) -> unsigned char {
        return i >= back ? s[i - back] : 0;
    };
    const std::size_t head = std::min<std::size_t>(3, n);
    for (std::size_t i = 0; i < head; ++i) {
        broken |= Breaks(s[i], at(i, 1), at(i, 2), at(i, 3));
        continuations += static_cast<std::size_t>((s[i] & 0xC0) == 0x80);
    }
    std::size_t i = head;
    // 16 bytes at a time: the same checks as Breaks, lane by lane (GCC's and
    // Clang's vector extension: SSE2 where the target has it, plain code
    // elsewhere). A continuation lane is all ones, so subtracting it counts;
    // the counts are summed before a lane can wrap.
    using Bytes = unsigned char __attribute__((vector_size(16)));
    Bytes brokenLanes{}, continuationLanes{};
    std::size_t blocks = 0;
    for (; n - i >= sizeof(Bytes); i += sizeof(Bytes)) {
        Bytes b, p1, p2, p3;
        std::memcpy(&b, s + i, sizeof b);
        std::memcpy(&p1, s + i - 1, sizeof p1);
        std::memcpy(&p2, s + i - 2, sizeof p2);
        std::memcpy(&p3, s + i - 3, sizeof p3);
        const Bytes continuation = (Bytes)((b & 0xC0) == 0x80);
        const Bytes needed = (Bytes)(p1 >= 0xC0) | (Bytes)(p2 >= 0xE0) | (Bytes)(p3 >= 0xF0);
        brokenLanes |=
            (continuation ^ needed) | (Bytes)(b == 0xC0) | (Bytes)(b == 0xC1) | (Bytes)(b >= 0xF5) |
            ((Bytes)(p1 == 0xE0) & (Bytes)(b < 0xA0)) | ((Bytes)(p1 == 0xED) & (Bytes)(b > 0x9F)) |
            ((Bytes)(p1 == 0xF0) & (Bytes)(b < 0x90)) | ((Bytes)(p1 == 0xF4) & (Bytes)(b > 0x8F));
        continuationLanes -= continuation;
        if (++blocks == 255) {
            for (std::size_t k = 0; k < sizeof(Bytes); ++k) continuations += continuationLanes[k];
            continuationLanes = Bytes{};
            blocks = 0;
        }
    }
    for (std::size_t k = 0; k < sizeof(Bytes); ++k) {
        continuations += continuationLanes[k];
        broken |= brokenLanes[k];
    }
    for (; i < n; ++i) {
        broken |= Breaks(s[i], s[i - 1], s[i - 2], s[i - 3]);
        continuations += static_cast<std::size_t>((s[i] & 0xC0) == 0x80);
    }
    // A character cut short by the end of the line.
    broken |= static_cast<unsigned>(at(n, 1) >= 0xC0) | static_cast<unsigned>(at(n, 2) >= 0xE0) |
              static_cast<unsigned>(at(n, 3) >= 0xF0);
    if (broken == 0) return n - continuations;
    // Invalid somewhere: the decoder, which follows the same rules, names the place.
    DecodeUtf8(bytes, error);
    return std::nullopt;
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string out(text.size() * 3 + 4, '\0');  // PutUtf8 stores 4 bytes
    char* to = out.data();
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        to = PutUtf8(to, text.data() + i, pair ? 2 : 1);
        i += pair ? 2 : 1;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

}  // namespace tintwell::tools
