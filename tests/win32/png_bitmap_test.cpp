// Tests of decoding a PNG image into a GDI bitmap through GDI+.
#include "platform/win32/png_bitmap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tintwell::platform::win32 {
namespace {

// A PNG of 2 x 1 pixels, red then blue, as Pillow writes it.
constexpr std::uint8_t kRedThenBlue[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a,  // signature
    0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,  // IHDR, 13 bytes:
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,  //   width 2, height 1
    0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8,  //   8 bits, RGB; CRC
    0xdd, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41,  // IDAT, 15 bytes of zlib data
    0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,  //
    0xc0, 0xf0, 0x1f, 0x00, 0x07, 0x00, 0x01, 0xff,  //
    0x7e, 0x08, 0xb1, 0xd0, 0x00, 0x00, 0x00, 0x00,  // CRC; IEND, 0 bytes
    0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,  //   CRC
};

std::span<const std::byte> bytesOf(std::span<const std::uint8_t> data) {
    return std::as_bytes(data);
}

TEST(Win32PngBitmap, DecodesEveryPixelAsTheFileHoldsIt) {
    const UniqueBitmap bitmap = bitmapFromPng(bytesOf(kRedThenBlue));
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap.get(), sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = 2;
    format.bmiHeader.biHeight = -1;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::array<std::uint32_t, 2> pixels{};
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap.get(), 0, 1, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(rows, 1);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);  // 0x00RRGGBB in a DIB
    EXPECT_EQ(pixels[1] & 0xFFFFFF, 0x0000FFu);
}

TEST(Win32PngBitmap, BytesThatAreNoImageGiveNothing) {
    EXPECT_FALSE(bitmapFromPng({}));
    std::vector<std::uint8_t> cut(std::begin(kRedThenBlue), std::begin(kRedThenBlue) + 30);
    EXPECT_FALSE(bitmapFromPng(bytesOf(cut)));
    const std::uint8_t text[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(bitmapFromPng(bytesOf(text)));
}

}  // namespace
}  // namespace tintwell::platform::win32
