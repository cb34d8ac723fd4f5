// A PNG image in memory as a GDI bitmap, decoded by GDI+ (see png_bitmap.h).
#include "platform/win32/png_bitmap.h"

#include <objidl.h>

#include <cstring>

#include "platform/win32/system_library.h"

namespace tintwell::platform::win32 {
namespace {

// GDI+'s flat API, as gdiplusflat.h declares it: a status of 0 is success.
struct GdiplusStartupInput {
    UINT32 version = 1;
    void* debugEventCallback = nullptr;
    BOOL suppressBackgroundThread = FALSE;
    BOOL suppressExternalCodecs = FALSE;
};
using GdiplusStartupFn = int(WINAPI*)(ULONG_PTR*, const GdiplusStartupInput*, void*);
using GdiplusShutdownFn = void(WINAPI*)(ULONG_PTR);
using CreateBitmapFromStreamFn = int(WINAPI*)(IStream*, void**);
using CreateHbitmapFromBitmapFn = int(WINAPI*)(void*, HBITMAP*, DWORD);
using DisposeImageFn = int(WINAPI*)(void*);
constexpr DWORD kOpaqueBlack = 0xFF000000;  // ARGB: what transparent pixels would become

// A stream over a copy of bytes; empty when there is no memory for it.
UniqueCom<IStream> streamOver(std::span<const std::byte> bytes) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr) return {};
    if (void* to = GlobalLock(memory); to != nullptr) {
        std::memcpy(to, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    } else {
        GlobalFree(memory);
        return {};
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {  // the stream frees the memory
        GlobalFree(memory);
        return {};
    }
    return UniqueCom<IStream>(stream);
}

}  // namespace

UniqueBitmap bitmapFromPng(std::span<const std::byte> bytes) {
    const UniqueModule gdiplus = loadSystemLibrary(L"gdiplus.dll");
    const auto startup = findFunction<GdiplusStartupFn>(gdiplus.get(), "GdiplusStartup");
    const auto shutdown = findFunction<GdiplusShutdownFn>(gdiplus.get(), "GdiplusShutdown");
    const auto fromStream =
        findFunction<CreateBitmapFromStreamFn>(gdiplus.get(), "GdipCreateBitmapFromStream");
    const auto toHbitmap =
        findFunction<CreateHbitmapFromBitmapFn>(gdiplus.get(), "GdipCreateHBITMAPFromBitmap");
    const auto dispose = findFunction<DisposeImageFn>(gdiplus.get(), "GdipDisposeImage");
    if (!startup || !shutdown || !fromStream || !toHbitmap || !dispose || bytes.empty()) return {};

    const UniqueCom<IStream> stream = streamOver(bytes);
    ULONG_PTR token = 0;
    const GdiplusStartupInput input;
    if (!stream || startup(&token, &input, nullptr) != 0) return {};
    HBITMAP result = nullptr;
    void* image = nullptr;
    if (fromStream(stream.get(), &image) == 0 && image != nullptr) {
        if (toHbitmap(image, &result, kOpaqueBlack) != 0) result = nullptr;
        dispose(image);
    }
    shutdown(token);
    return UniqueBitmap(result);
}

}  // namespace tintwell::platform::win32
