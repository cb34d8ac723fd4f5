// The colour spaces a fade can run through between two palette colours (--space).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>

#include "fade/fade.h"

namespace tintwell::tools {

enum class ColourSpace {
    kRgb,    // the engine's own arithmetic: what Tintwell sends to the chat client
    kOklab,  // perceptual: even steps of lightness and hue, no grey between opposite hues
    kHsv,    // hue, saturation and value, the shorter way round the hue circle
};

// A colour with components from 0 to 1: sRGB, or OKLab's lightness L and its
// a and b axes, or HSV (hue in degrees, 0 <= hue < 360).
struct Srgb {
    double red = 0, green = 0, blue = 0;
};
struct Oklab {
    double lightness = 0, a = 0, b = 0;
};
struct Hsv {
    double hue = 0, saturation = 0, value = 0;
};

// OKLab by the matrices of its published definition, through linear light
// (the sRGB transfer function).
Oklab ToOklab(Srgb colour);
Srgb FromOklab(Oklab colour);
Hsv ToHsv(Srgb colour);
Srgb FromHsv(Hsv colour);

// Mixes two colours in a space: at(t) is the colour at fraction t (0..1) from
// `from` to `to`, as 0..255 components, each rounded to the nearest (halves
// to even) after clamping to 0..1. An HSV grey takes the other colour's hue;
// the hue goes the shorter way round (upwards when both ways are equal). The
// two colours are converted once, when the mixer is made.
class Mixer {
public:
    Mixer() = default;
    Mixer(ColourSpace space, fade::Rgb from, fade::Rgb to);
    fade::Rgb at(double t) const;

private:
    ColourSpace space_ = ColourSpace::kRgb;
    // The two colours in the space: red, green, blue (0..1); L, a, b; or
    // hue, saturation, value, with the hue's turn (-180..180) in place of the
    // second hue.
    std::array<double, 3> from_{}, to_{};
};

// The colour of the i-th of the m characters of segment k of a line, by the
// engine's cut (fade::CutLine).
using SegmentMix = std::function<fade::Rgb(std::size_t k, std::size_t i, std::size_t m)>;

// Hands sink the colours of a line of that many characters, as
// fade::FadeLine(colours, characters, sink) does, with each character's
// colour from mix: begin(), then runs of colours only.
void FadeBySegments(std::span<const fade::ColorRef> colours, std::size_t characters,
                    fade::FadeSink& sink, const SegmentMix& mix);

// Fades a line of that many characters through colours in space into sink;
// rgb is the engine itself, at no extra cost.
void FadeInSpace(ColourSpace space, std::span<const fade::ColorRef> colours, std::size_t characters,
                 fade::FadeSink& sink);

}  // namespace tintwell::tools
