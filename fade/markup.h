// The chat client's markup: "<Font Color=#RRGGBB>" before every character, and the sink that writes
// it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fade/fade.h"

namespace tintwell::fade {

// The tag before every character: kTagStart, six capital hexadecimal digits
// (red, green, blue) and '>'.
inline constexpr std::string_view kTagStart = "<Font Color=#";
inline constexpr std::size_t kTagLength = kTagStart.size() + 6 + 1;

namespace markup_detail {

// Two capital hexadecimal digits for every byte value, as bytes or as UTF-16
// units, so that a pair is copied in one move.
template <typename Unit>
inline constexpr auto kHexPairs = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<Unit, 2>, 256> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        pairs[b] = {static_cast<Unit>(kDigits[b >> 4]), static_cast<Unit>(kDigits[b & 0xF])};
    }
    return pairs;
}();

template <typename Unit>
inline constexpr auto kTagStartUnits = [] {
    std::array<Unit, kTagStart.size()> units{};
    for (std::size_t k = 0; k < kTagStart.size(); ++k) units[k] = static_cast<Unit>(kTagStart[k]);
    return units;
}();

template <typename Unit>
inline void WritePair(Unit* out, int value) {
    std::memcpy(out, kHexPairs<Unit>[static_cast<std::size_t>(value & 0xFF)].data(),
                2 * sizeof(Unit));
}

}  // namespace markup_detail

// Writes the six digits of a colour, red first ("FF8000"), at out (bytes or
// UTF-16 units).
template <typename Unit>
inline void WriteHexColour(Unit* out, int red, int green, int blue) {
    markup_detail::WritePair(out, red);
    markup_detail::WritePair(out + 2, green);
    markup_detail::WritePair(out + 4, blue);
}

// Writes the kTagLength units of the tag for a colour at out (bytes or UTF-16
// units). Inline: it runs once for every character of every faded line.
template <typename Unit>
inline void WriteTag(Unit* out, int red, int green, int blue) {
    std::memcpy(out, markup_detail::kTagStartUnits<Unit>.data(), kTagStart.size() * sizeof(Unit));
    WriteHexColour(out + kTagStart.size(), red, green, blue);
    out[kTagLength - 1] = static_cast<Unit>('>');
}

// Writes the markup of a faded line into a string: each character's tag and
// the character, kTagLength units more per character than the line has.
class MarkupSink final : public FadeSink {
public:
    explicit MarkupSink(std::u16string& out) : out_(out) {}
    void begin(std::size_t characters, std::size_t units) override;
    void run(const ColourRun& run) override;

private:
    std::u16string& out_;
    std::size_t at_ = 0;
};

}  // namespace tintwell::fade
