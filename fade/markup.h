// The chat client's markup: "<Font Color=#RRGGBB>" before every character, and the sink that writes
// it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fade/fade.h"

namespace tintwell::fade {

// The tag before every character: kTagStart, six capital hexadecimal digits
// (red, green, blue) and '>'.
inline constexpr std::string_view kTagStart = "<Font Color=#";
inline constexpr std::size_t kTagLength = kTagStart.size() + 6 + 1;

// Writes the six digits of a colour, red first ("FF8000"), at out.
void WriteHexColour(char* out, int red, int green, int blue);
void WriteHexColour(char16_t* out, int red, int green, int blue);

// Writes the kTagLength units of the tag for a colour at out.
void WriteTag(char* out, int red, int green, int blue);
void WriteTag(char16_t* out, int red, int green, int blue);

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
