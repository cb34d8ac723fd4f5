// The hook table as the end-to-end driver reads it from outside the program.
//
// Kept apart from the driver's steps so that the way the table is reached
// (today: the user's named file mapping of platform/win32/hookdll/
// hook_table.h, opened and checked as the hook DLL does) can change in this
// one place.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/hookdll/hook_table.h"

namespace tintwell::e2e::driver {

// One claimed slot: its index and a consistent copy of its fields.
struct HookSlot {
    int index = 0;
    platform::win32::hookdll::SlotCopy slot{};
};

// The claimed slots of the user's hook table. False, with a reason, when the
// table is missing or not trusted, or kept being rewritten while read.
bool readHookTable(std::vector<HookSlot>& table, std::string& reason);

}  // namespace tintwell::e2e::driver
