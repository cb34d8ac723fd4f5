// Owners of Win32 handles (GDI objects, device contexts, menus, icons, windows, hooks, registry
// keys, files, modules, kernel objects, local memory): each frees its handle exactly once, so
// nothing is freed by hand.
//
// UniqueHandle<Traits> holds one handle and frees it with Traits::free when
// it is reset, reassigned or destroyed; it moves but does not copy.
// Assigning a new handle takes the new one first and then frees the old, so
// a swap (a new font for a new DPI) never leaks and never frees twice.
// WindowDc, PaintDc and SelectedObject undo a pairing call (GetDC and
// ReleaseDC, BeginPaint and EndPaint, SelectObject and its restore) when they
// go out of scope.
#pragma once

#include <windows.h>

#include <utility>

namespace tintwell::platform::win32 {

template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::empty(); }

    // Gives up the handle without freeing it.
    Handle release() noexcept { return std::exchange(handle_, Traits::empty()); }

    // Holds handle from now on and frees the one held before (if any and if
    // it is another).
    void reset(Handle handle = Traits::empty()) noexcept {
        const Handle old = std::exchange(handle_, handle);
        if (old != Traits::empty() && old != handle) Traits::free(old);
    }

private:
    Handle handle_ = Traits::empty();
};

namespace handle_traits {

template <typename H>
struct GdiObject {
    using Handle = H;
    static constexpr Handle empty() noexcept { return nullptr; }
    static void free(Handle handle) noexcept { DeleteObject(handle); }
};

// A handle freed by a call taking it and returning BOOL, null when empty.
template <typename H, BOOL(WINAPI* Free)(H)>
struct FreedBy {
    using Handle = H;
    static constexpr Handle empty() noexcept { return nullptr; }
    static void free(Handle handle) noexcept { Free(handle); }
};

struct Key {
    using Handle = HKEY;
    static constexpr Handle empty() noexcept { return nullptr; }
    static void free(Handle handle) noexcept { RegCloseKey(handle); }
};

struct File {
    using Handle = HANDLE;
    static Handle empty() noexcept { return INVALID_HANDLE_VALUE; }
    static void free(Handle handle) noexcept { CloseHandle(handle); }
};

// A FindFirstFileW search.
struct FileSearch {
    using Handle = HANDLE;
    static Handle empty() noexcept { return INVALID_HANDLE_VALUE; }
    static void free(Handle handle) noexcept { FindClose(handle); }
};

struct LocalMemory {
    using Handle = HLOCAL;
    static constexpr Handle empty() noexcept { return nullptr; }
    static void free(Handle handle) noexcept { LocalFree(handle); }
};

// A COM interface pointer, released.
template <typename Interface>
struct ComInterface {
    using Handle = Interface*;
    static constexpr Handle empty() noexcept { return nullptr; }
    static void free(Handle handle) noexcept { handle->Release(); }
};

}  // namespace handle_traits

using UniqueFont = UniqueHandle<handle_traits::GdiObject<HFONT>>;
using UniqueBrush = UniqueHandle<handle_traits::GdiObject<HBRUSH>>;
using UniqueBitmap = UniqueHandle<handle_traits::GdiObject<HBITMAP>>;
// A memory device context of CreateCompatibleDC (not one of GetDC: see WindowDc).
using UniqueDc = UniqueHandle<handle_traits::FreedBy<HDC, DeleteDC>>;
using UniqueMenu = UniqueHandle<handle_traits::FreedBy<HMENU, DestroyMenu>>;
// An icon this program created or loaded without LR_SHARED.
using UniqueIcon = UniqueHandle<handle_traits::FreedBy<HICON, DestroyIcon>>;
using UniqueWindow = UniqueHandle<handle_traits::FreedBy<HWND, DestroyWindow>>;
using UniqueHook = UniqueHandle<handle_traits::FreedBy<HHOOK, UnhookWindowsHookEx>>;
using UniqueModule = UniqueHandle<handle_traits::FreedBy<HMODULE, FreeLibrary>>;
using UniqueKey = UniqueHandle<handle_traits::Key>;
// A kernel handle that is null when empty (a process, a token); CreateFile's are UniqueFile.
using UniqueKernelHandle = UniqueHandle<handle_traits::FreedBy<HANDLE, CloseHandle>>;
// A kernel handle of CreateFile, INVALID_HANDLE_VALUE when empty.
using UniqueFile = UniqueHandle<handle_traits::File>;
using UniqueFileSearch = UniqueHandle<handle_traits::FileSearch>;
// Memory the system allocated for the caller with LocalAlloc (FormatMessage's buffer, a SID
// string, a security descriptor).
using UniqueLocal = UniqueHandle<handle_traits::LocalMemory>;
template <typename Interface>
using UniqueCom = UniqueHandle<handle_traits::ComInterface<Interface>>;

// Closes the file now and tells whether the system finished it without an
// error (a write may fail only at this point); the owner is empty afterwards.
inline bool closeFile(UniqueFile& file) { return !file || CloseHandle(file.release()) != FALSE; }

// The device context of a window's client area (GetDC), released (ReleaseDC)
// with this object. get() is null when the system gave none.
class WindowDc {
public:
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// One WM_PAINT's device context (BeginPaint), ended (EndPaint) with this object.
class PaintDc {
public:
    explicit PaintDc(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDc() { EndPaint(window_, &paint_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;

    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object selected into a device context; the object it replaced is
// selected again with this object, so the DC never holds on to an object
// that is about to be freed. Destroy it before the DC and the object.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc),
          previous_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// The calling thread's COM apartment (single-threaded), left again with
// this object when entering it succeeded.
class ComApartment {
public:
    ComApartment() noexcept
        : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (entered_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool entered_;
};

}  // namespace tintwell::platform::win32
