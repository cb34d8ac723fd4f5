// The palette value's colour components.
#include "palette/palette.h"

namespace tintwell::palette {

Rgb SplitComponents(ColorRef colour) {
    return Rgb{static_cast<int>(colour & 0xFF), static_cast<int>((colour / 256) & 0xFF),
               static_cast<int>((colour / 65536) & 0xFF)};
}

ColorRef CombineComponents(int red, int green, int blue) {
    return static_cast<ColorRef>(red) + 256u * static_cast<ColorRef>(green) +
           65536u * static_cast<ColorRef>(blue);
}

}  // namespace tintwell::palette
