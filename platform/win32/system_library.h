// Functions of newer Windows versions, looked up at run time so that the program still starts on
// the oldest version it supports (Windows XP SP3) and falls back where they are missing.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/win32/scoped_handles.h"

namespace tintwell::platform::win32 {

// The DLL of that name from the system folder, never from the search path
// or the current folder; empty when this Windows has none.
UniqueModule loadSystemLibrary(std::wstring_view fileName);

// The function of that name in module, as a pointer of type Fn; null when
// the module is null or lacks it.
template <typename Fn>
Fn findFunction(HMODULE module, const char* name) {
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace tintwell::platform::win32
