// Palettes and file bytes shared by the palette tests.
#pragma once

#include <array>
#include <string>

#include "form/form1.h"

namespace tintwell::palette::testdata {

// co1..co8: red; orange; yellow; green; sky blue; blue; violet (128, 0, 255); white.
inline constexpr std::array<fade::ColorRef, 8> kExampleColours = {
    0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFF8000, 0xFF0000, 0xFF0080, 0xFFFFFF};
inline constexpr int kExampleCount = 3;

// The file written for kExampleColours and kExampleCount: 107 bytes.
inline const std::string kExampleFile =
    "\""  // opening quote
    "255\r\n"
    "0\r\n"
    "0\r\n"  // co1 red, green, blue
    "255\r\n"
    "128\r\n"
    "0\r\n"  // co2
    "255\r\n"
    "255\r\n"
    "0\r\n"  // co3
    "0\r\n"
    "255\r\n"
    "0\r\n"  // co4
    "0\r\n"
    "128\r\n"
    "255\r\n"  // co5
    "0\r\n"
    "0\r\n"
    "255\r\n"  // co6
    "128\r\n"
    "0\r\n"
    "255\r\n"  // co7
    "255\r\n"
    "255\r\n"
    "255\r\n"  // co8
    "3\r\n"    // colour count
    "\"\r\n";  // closing quote, line end

}  // namespace tintwell::palette::testdata
