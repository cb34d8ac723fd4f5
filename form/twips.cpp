// Twips to pixels at a DPI.
#include "form/twips.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tintwell::form {
namespace {

int effectiveDpi(int dpi) { return dpi > 0 ? dpi : kBaseDpi; }

// value * numerator / denominator, rounded to nearest with halves away from
// zero, clamped to the int range. denominator > 0, numerator > 0.
int scaleRounded(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t scaled =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

int twipsToPixels(int twips, int dpi) {
    return scaleRounded(twips, effectiveDpi(dpi), kTwipsPerInch);
}

int pointsToPixels(int points, int dpi) { return scaleRounded(points, effectiveDpi(dpi), 72); }

PixelRect toPixels(const TwipRect& box, int dpi) {
    const int left = twipsToPixels(box.left, dpi);
    const int top = twipsToPixels(box.top, dpi);
    const int right = twipsToPixels(box.right(), dpi);
    const int bottom = twipsToPixels(box.bottom(), dpi);
    return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace tintwell::form
