// The palettes shipped with Tintwell (fades/*.fad), built into the page's engine.
#pragma once

#include <span>
#include <string_view>

namespace tintwell::web {

struct ShippedPalette {
    std::string_view name;   // the file's name without ".fad"
    std::string_view bytes;  // the file, byte for byte
};

// In the order of their names.
extern const std::span<const ShippedPalette> kShippedPalettes;

}  // namespace tintwell::web
