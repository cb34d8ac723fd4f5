// The colour spaces a fade can run through: OKLab and HSV conversions, and the fade by the
// engine's cut.
#include "tools/tintwell-fade/colour_space.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tintwell::tools {
namespace {

// The sRGB transfer function and its inverse (IEC 61966-2-1).
double ToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double FromLinear(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

Srgb FromComponents(fade::Rgb c) { return Srgb{c.red / 255.0, c.green / 255.0, c.blue / 255.0}; }

std::int32_t ToComponent(double v) {
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255));
}

fade::Rgb ToComponents(Srgb c) {
    return fade::Rgb{ToComponent(c.red), ToComponent(c.green), ToComponent(c.blue)};
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// The matrices are those of Björn Ottosson, "A perceptual color space for
// image processing" (2020, https://bottosson.github.io/posts/oklab/), section
// "Converting from linear sRGB to Oklab".
Oklab ToOklab(Srgb colour) {
    const double r = ToLinear(colour.red), g = ToLinear(colour.green), b = ToLinear(colour.blue);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return Oklab{0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
                 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
                 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

namespace {

// Linear sRGB of an OKLab colour, not yet clipped.
Srgb LinearFromOklab(Oklab colour) {
    const double L = colour.lightness, a = colour.a, b = colour.b;
    const double l0 = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m0 = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s0 = L - 0.0894841775 * a - 1.2914855480 * b;
    const double l = l0 * l0 * l0, m = m0 * m0 * m0, s = s0 * s0 * s0;
    return Srgb{+4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

// The 8-bit sRGB component of a linear value (clipped to 0..1), without a
// power per value: component c covers the linear values from the one of
// (c - 0.5) / 255 up to the one of (c + 0.5) / 255, so c is the number of
// those bounds at or below the value.
std::int32_t ComponentOfLinear(double v) {
    static const std::array<double, 255> kBounds = [] {
        std::array<double, 255> bounds{};
        for (std::size_t c = 0; c < bounds.size(); ++c) {
            bounds[c] = ToLinear((static_cast<double>(c) + 0.5) / 255);
        }
        return bounds;
    }();
    return static_cast<std::int32_t>(std::upper_bound(kBounds.begin(), kBounds.end(), v) -
                                     kBounds.begin());
}

}  // namespace

Srgb FromOklab(Oklab colour) {
    const Srgb linear = LinearFromOklab(colour);
    // Colours outside sRGB are clipped to it, in linear light.
    const auto out = [](double v) { return FromLinear(std::clamp(v, 0.0, 1.0)); };
    return Srgb{out(linear.red), out(linear.green), out(linear.blue)};
}

Hsv ToHsv(Srgb c) {
    const double high = std::max({c.red, c.green, c.blue});
    const double low = std::min({c.red, c.green, c.blue});
    const double range = high - low;
    double hue = 0;
    if (range > 0) {
        if (high == c.red) {
            hue = 60 * ((c.green - c.blue) / range);
        } else if (high == c.green) {
            hue = 60 * ((c.blue - c.red) / range + 2);
        } else {
            hue = 60 * ((c.red - c.green) / range + 4);
        }
        if (hue < 0) hue += 360;
    }
    return Hsv{hue, high > 0 ? range / high : 0, high};
}

Srgb FromHsv(Hsv c) {
    const double h = std::fmod(c.hue, 360.0) / 60;
    const double sector = std::floor(h);
    const double f = h - sector;
    const double v = c.value, p = v * (1 - c.saturation), q = v * (1 - c.saturation * f),
                 u = v * (1 - c.saturation * (1 - f));
    switch (static_cast<int>(sector)) {
        case 0:
            return Srgb{v, u, p};
        case 1:
            return Srgb{q, v, p};
        case 2:
            return Srgb{p, v, u};
        case 3:
            return Srgb{p, q, v};
        case 4:
            return Srgb{u, p, v};
        default:
            return Srgb{v, p, q};
    }
}

Mixer::Mixer(ColourSpace space, fade::Rgb from, fade::Rgb to) : space_(space) {
    const Srgb a = FromComponents(from), b = FromComponents(to);
    switch (space) {
        case ColourSpace::kRgb:
            from_ = {a.red, a.green, a.blue};
            to_ = {b.red, b.green, b.blue};
            return;
        case ColourSpace::kOklab: {
            const Oklab p = ToOklab(a), q = ToOklab(b);
            from_ = {p.lightness, p.a, p.b};
            to_ = {q.lightness, q.a, q.b};
            return;
        }
        case ColourSpace::kHsv: {
            Hsv p = ToHsv(a), q = ToHsv(b);
            // A grey has no hue of its own: it takes the other colour's.
            if (p.saturation == 0) p.hue = q.hue;
            if (q.saturation == 0) q.hue = p.hue;
            double turn = q.hue - p.hue;
            if (turn > 180) turn -= 360;
            if (turn < -180) turn += 360;
            from_ = {p.hue, p.saturation, p.value};
            to_ = {p.hue + turn, q.saturation, q.value};
            return;
        }
    }
}

fade::Rgb Mixer::at(double t) const {
    const double x = Lerp(from_[0], to_[0], t), y = Lerp(from_[1], to_[1], t),
                 z = Lerp(from_[2], to_[2], t);
    switch (space_) {
        case ColourSpace::kRgb:
            break;
        case ColourSpace::kOklab: {
            // The components ToComponents(FromOklab(...)) gives (but for a
            // value exactly on a bound), without a power per component.
            const Srgb linear = LinearFromOklab(Oklab{x, y, z});
            return fade::Rgb{ComponentOfLinear(linear.red), ComponentOfLinear(linear.green),
                             ComponentOfLinear(linear.blue)};
        }
        case ColourSpace::kHsv: {
            const double hue = x < 0 ? x + 360 : x >= 360 ? x - 360 : x;
            return ToComponents(FromHsv(Hsv{hue, y, z}));
        }
    }
    return ToComponents(Srgb{x, y, z});
}

void FadeBySegments(std::span<const fade::ColorRef> colours, std::size_t characters,
                    fade::FadeSink& sink, const SegmentMix& mix) {
    std::array<std::size_t, 7> lengths{};
    const std::size_t segments = fade::CutLine(colours.size(), characters, lengths);
    if (segments == 0) return;
    sink.begin(characters, 0);
    constexpr std::size_t kChunk = 256;
    std::array<std::int32_t, kChunk> red{}, green{}, blue{};
    std::size_t count = 0;
    const auto flush = [&] {
        if (count != 0) {
            sink.run(
                fade::ColourRun{red.data(), green.data(), blue.data(), nullptr, nullptr, count});
        }
        count = 0;
    };
    for (std::size_t k = 0; k < segments; ++k) {
        const std::size_t m = lengths[k];
        for (std::size_t i = 1; i <= m; ++i) {
            const fade::Rgb c = mix(k, i, m);
            red[count] = c.red;
            green[count] = c.green;
            blue[count] = c.blue;
            if (++count == kChunk) flush();
        }
    }
    flush();
}

void FadeInSpace(ColourSpace space, std::span<const fade::ColorRef> colours, std::size_t characters,
                 fade::FadeSink& sink) {
    if (space == ColourSpace::kRgb) {
        fade::FadeLine(colours, characters, sink);
        return;
    }
    std::array<Mixer, 7> mixers{};
    for (std::size_t k = 0; k + 1 < colours.size() && k < mixers.size(); ++k) {
        mixers[k] = Mixer(space, fade::ColourComponents(colours[k]),
                          fade::ColourComponents(colours[k + 1]));
    }
    FadeBySegments(colours, characters, sink, [&](std::size_t k, std::size_t i, std::size_t m) {
        return mixers[k].at(static_cast<double>(i) / static_cast<double>(m));
    });
}

}  // namespace tintwell::tools
