// A PNG image in memory as a GDI bitmap, decoded by GDI+ (looked up at run time; Windows XP has
// it).
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

#include "platform/win32/scoped_handles.h"

namespace tintwell::platform::win32 {

// The PNG image held in bytes as a 32-bit GDI bitmap of its size, each
// pixel as the file holds it (opaque images; transparency is not kept).
// Empty when GDI+ is missing or the bytes are no image it reads. Starts GDI+
// for the call and shuts it down after.
UniqueBitmap bitmapFromPng(std::span<const std::byte> bytes);

}  // namespace tintwell::platform::win32
