// The hook DLL's table of slots as the end-to-end driver reads it from outside the program.
//
// Kept apart from the driver's steps so that the way the table is reached
// (today: the DLL's shared section, found by loading the DLL) can change in
// this one place.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tintwell::e2e::driver {

// One claimed slot: the owning process id, the receiving and the watched
// window as their 32-bit handle values (0: none).
struct HookSlot {
    DWORD index = 0;
    LONG owner = 0;
    LONG receiver = 0;
    LONG watched = 0;
};

// The claimed slots of the hook DLL at dllPath (a Windows path). False, with
// a reason, when the table cannot be read.
bool readHookTable(const std::string& dllPath, std::vector<HookSlot>& table, std::string& reason);

}  // namespace tintwell::e2e::driver
