// Measures of the main window: twips (1/1440 inch) and their conversion to pixels at a DPI.
//
// Element places are in twips relative to the top-left corner of the
// window's client area; at 96 DPI one pixel is 15 twips.
#pragma once

namespace tintwell::form {

// The DPI at which one pixel is 15 twips.
inline constexpr int kBaseDpi = 96;
inline constexpr int kTwipsPerInch = 1440;

struct TwipPoint {
    int x = 0;
    int y = 0;
};

// A box in one unit; twip and pixel boxes are distinct types, so that one
// cannot be used as the other.
template <typename Unit>
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
};

struct Twips;
struct Pixels;
using TwipRect = Rect<Twips>;
using PixelRect = Rect<Pixels>;

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Twips to pixels at a DPI: twips * dpi / 1440, rounded to the nearest
// integer with halves away from zero (as MulDiv rounds). A dpi of 0 or less
// (a failed DPI query) is taken as 96. Computed in 64 bits; results beyond
// the int range are clamped.
int twipsToPixels(int twips, int dpi);

// Points to pixels at a DPI (points * dpi / 72), rounded as above: the
// character height of a font of that size (9 pt at 96 DPI is 12 pixels).
int pointsToPixels(int points, int dpi);

// A box in pixels. Each edge is converted on its own (left, top, right,
// bottom), so boxes that touch in twips touch in pixels at every DPI and a
// box that ends at the client area's edge ends there in pixels too.
PixelRect toPixels(const TwipRect& box, int dpi);

}  // namespace tintwell::form
